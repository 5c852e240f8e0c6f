#include "libs/audio/decode_audio_file.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "base/saturate.hpp"
#include "libs/audio/channel_buffers.hpp"
#include "libs/audio/decode_loop.hpp"
#include "libs/audio/track_open.hpp"

namespace kestrova {

namespace {

constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

struct Accumulator {
  ChannelBuffers channels;
  std::uint64_t frames = 0;
  std::uint64_t replaced = 0;
};

// Grows to at least `needed`, doubling, never below 4 samples.
bool grow(std::vector<float>& channel, std::size_t needed) {
  if (needed <= channel.capacity()) return true;
  try {
    channel.reserve(std::max({needed, channel.capacity() * 2, std::size_t{4}}));
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

std::expected<void, AudioError> append_chunk(Accumulator& acc, ChannelBuffers chunk,
                                             std::uint64_t max_samples) {
  if (acc.channels.empty()) acc.channels.resize(chunk.size());
  if (chunk.size() != acc.channels.size()) {
    auto silence = silent_channel_buffers(acc.channels.size(), shortest_channel(chunk));
    if (!silence) return std::unexpected(std::move(silence.error()));
    chunk = std::move(*silence);
    ++acc.replaced;
  }
  acc.frames = saturating_add(acc.frames, shortest_channel(chunk));
  std::uint64_t samples = 0;
  const bool overflow = __builtin_mul_overflow(acc.frames, acc.channels.size(), &samples);
  if ((overflow && max_samples != kNoLimit) || (!overflow && samples > max_samples)) {
    return std::unexpected(audio_too_large("decoded audio exceeds the decode limit"));
  }
  for (std::size_t c = 0; c < chunk.size(); ++c) {
    std::vector<float>& into = acc.channels[c];
    if (chunk[c].size() > into.max_size() - into.size() ||
        !grow(into, into.size() + chunk[c].size())) {
      return std::unexpected(audio_too_large("cannot allocate decoded audio"));
    }
    into.insert(into.end(), chunk[c].begin(), chunk[c].end());
  }
  return {};
}

DecodedAudio finish(const OpenedTrack& track, Accumulator acc) {
  DecodedAudio out;
  out.info = track.info;
  out.info.concealed = saturating_add(out.info.concealed, acc.replaced);
  if (acc.channels.empty()) {
    acc.channels.resize(out.info.channels);
  } else if (acc.channels.size() != out.info.channels) {
    const auto n = static_cast<std::uint16_t>(std::min<std::size_t>(acc.channels.size(), 65'535));
    out.info.channels = n;
    out.info.layout_channels = n;
    out.info.channel_mask = 0;
  }
  out.info.frames = shortest_channel(acc.channels);
  out.channels = std::move(acc.channels);
  out.sample_rate = out.info.sample_rate;
  return out;
}

// An exact length within the budget lets every channel be sized once.
void reserve_exact(Accumulator& acc, const OpenedTrack& track) {
  if (!track.frames_exact || track.info.channels == 0) return;
  acc.channels.resize(track.info.channels);
  try {
    for (auto& channel : acc.channels)
      channel.reserve(track.info.frames);
  } catch (const std::exception&) {
    for (auto& channel : acc.channels)
      std::vector<float>().swap(channel);
  }
}

}  // namespace

std::expected<DecodedAudio, AudioError> decode_audio_file(std::span<const std::uint8_t> bytes,
                                                          std::optional<std::string_view> extension,
                                                          const DecodeOptions& options) {
  const ByteSource source(bytes);
  auto opened = open_audio_track(source, extension, {options.track, options.max_samples});
  if (!opened) return std::unexpected(std::move(opened.error()));
  OpenedTrack& track = *opened;
  if (track.frames_exact) {
    const std::uint64_t channels = std::max<std::uint64_t>(track.info.channels, 1);
    const std::uint64_t estimate = saturating_mul(track.info.frames, channels);
    if (estimate > options.max_samples) {
      return std::unexpected(
          audio_too_large(std::to_string(estimate) + " samples exceeds the decode limit"));
    }
  }
  Accumulator acc;
  reserve_exact(acc, track);
  const bool fixed_channels = !acc.channels.empty();
  for (;;) {
    const std::uint64_t used =
        saturating_mul<std::uint64_t>(acc.frames, std::max<std::size_t>(acc.channels.size(), 1));
    auto chunk = read_next_chunk(track, saturating_sub(options.max_samples, used));
    if (!chunk) return std::unexpected(std::move(chunk.error()));
    if (!*chunk) break;
    // The exact-length reservation must not fix the channel count early.
    if (fixed_channels && acc.frames == 0 && (*chunk)->size() != acc.channels.size()) {
      acc.channels.clear();
    }
    auto appended = append_chunk(acc, std::move(**chunk), options.max_samples);
    if (!appended) return std::unexpected(std::move(appended.error()));
  }
  if (fixed_channels && acc.frames == 0) acc.channels.clear();
  return finish(track, std::move(acc));
}

}  // namespace kestrova
