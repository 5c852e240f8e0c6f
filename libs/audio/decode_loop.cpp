#include "libs/audio/decode_loop.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/saturate.hpp"
#include "libs/audio/audio_log.hpp"
#include "libs/audio/channel_buffers.hpp"

namespace kestrova {

namespace {

using Packet = std::expected<std::optional<std::span<const std::uint8_t>>, AudioError>;

// Up to kPcmPacketFrames frames, shortened to what the source still holds.
Packet next_packet(const ByteSource& source, PcmBlocks& blocks) {
  if (blocks.taken >= blocks.frames || blocks.block_size == 0) return std::nullopt;
  const std::uint64_t start = blocks.data_offset + blocks.taken * blocks.block_size;
  std::uint64_t frames = std::min(kPcmPacketFrames, blocks.frames - blocks.taken);
  const std::uint64_t left = start < source.size() ? source.size() - start : 0;
  frames = std::min(frames, left / blocks.block_size);
  if (frames == 0) {
    blocks.taken = blocks.frames;
    return std::nullopt;
  }
  blocks.taken += frames;
  auto bytes = source.view(start, frames * blocks.block_size);
  if (!bytes) return std::unexpected(io_to_audio_error(std::move(bytes.error())));
  return *bytes;
}

void zero_non_finite(std::vector<float>& channel) {
  for (float& s : channel) {
    if ((std::bit_cast<std::uint32_t>(s) & 0x7F800000u) == 0x7F800000u) s = 0.0f;
  }
}

// Places a chunk in the stream: drops what lies before the priming end and
// after the declared length. Nothing when none of it is kept.
std::optional<ChannelBuffers> place_chunk(OpenedTrack& t, ChannelBuffers chunk) {
  const std::uint64_t length = shortest_channel(chunk);
  const std::uint64_t old = t.frames_emitted;
  t.frames_emitted = saturating_add(t.frames_emitted, length);
  std::uint64_t end = saturating_add(old, length);
  if (t.total_frames) end = std::min(end, saturating_add(*t.total_frames, t.priming_frames));
  const std::uint64_t from = std::max(old, t.priming_frames);
  if (from >= end) return std::nullopt;
  for (auto& channel : chunk) {
    channel.resize(end - old);
    channel.erase(channel.begin(), channel.begin() + static_cast<std::ptrdiff_t>(from - old));
    zero_non_finite(channel);
  }
  return chunk;
}

AudioError no_decodable_packets(const std::string& why) {
  return audio_malformed("no decodable packets: " + why);
}

std::expected<std::optional<ChannelBuffers>, AudioError> read_native(OpenedTrack& t,
                                                                     std::uint64_t max_samples) {
  for (;;) {
    if (t.total_frames && t.frames_emitted >= saturating_add(*t.total_frames, t.priming_frames)) {
      return std::nullopt;
    }
    Packet packet = std::visit([&](auto& s) { return next_packet(t.source, s); }, t.packets);
    std::expected<DecodedPacket, AudioError> decoded = std::unexpected(AudioError{});
    if (!packet) {
      if (packet.error().kind == AudioError::Kind::Io) return std::unexpected(packet.error());
      if (auto end = log_packet_concealed(t, packet.error())) return std::unexpected(*end);
      decoded = conceal_packet(t.decoder, {}, max_samples);
    } else if (!*packet) {
      if (t.decoded_any || (t.length_known && t.info.frames == 0 && t.failed_packets == 0)) {
        return std::nullopt;
      }
      if (t.first_unsupported_error) return std::unexpected(*t.first_unsupported_error);
      return std::unexpected(no_decodable_packets("stream contains no audio"));
    } else {
      decoded = decode_packet(t.decoder, **packet);
      if (!decoded) {
        if (auto end = log_packet_concealed(t, decoded.error())) return std::unexpected(*end);
        decoded = conceal_packet(t.decoder, **packet, max_samples);
      } else if (decoded->channels.empty()) {
        continue;
      } else {
        t.decoded_any = true;
      }
    }
    if (!decoded) return std::unexpected(std::move(decoded.error()));
    if (auto kept = place_chunk(t, std::move(decoded->channels))) return kept;
  }
}

}  // namespace

std::optional<AudioError> log_packet_concealed(OpenedTrack& t, const AudioError& error) {
  ++t.failed_packets;
  ++t.info.concealed;
  if (audio_log_enabled()) {
    audio_log(AudioLogLevel::Debug, kLogReadNative,
              "concealing a packet that failed: " + error.text());
  }
  if (error.kind == AudioError::Kind::Unsupported && !t.first_unsupported_error) {
    t.first_unsupported_error = error;
  }
  if (t.failed_packets >= kMaxFailuresBeforeAudio && !t.decoded_any) {
    if (t.first_unsupported_error) {
      AudioError stored = std::move(*t.first_unsupported_error);
      t.first_unsupported_error.reset();
      return stored;
    }
    return no_decodable_packets(error.text());
  }
  return std::nullopt;
}

std::expected<std::optional<ChannelBuffers>, AudioError> read_next_chunk(
    OpenedTrack& track, std::uint64_t max_samples) {
  try {
    return read_native(track, max_samples);
  } catch (const std::exception&) {
    return std::unexpected(audio_malformed("decoder failed on malformed input"));
  }
}

}  // namespace kestrova
