#include "libs/audio/track_open.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/saturate.hpp"
#include "libs/audio/aiff_reader.hpp"
#include "libs/audio/audio_format.hpp"
#include "libs/audio/channel_buffers.hpp"
#include "libs/audio/wav_reader.hpp"

namespace kestrova {

namespace {

constexpr std::uint64_t kHeadBytes = 65'536;

bool head_has(std::span<const std::uint8_t> head, std::size_t at, const char* tag) {
  return head.size() >= at + 4 && std::memcmp(head.data() + at, tag, 4) == 0;
}

// What the native readers answer for `format` in this build.
OpenOutcome open_native(const ByteSource& source, AudioFormat format,
                        std::span<const std::uint8_t> head, std::uint64_t audio_start,
                        const AudioReadOptions& options) {
  const bool twelve = head.size() >= 12;
  if (format == AudioFormat::Wav && twelve &&
      (head_has(head, 0, "RIFF") || head_has(head, 0, "RF64") || head_has(head, 0, "BW64")) &&
      head_has(head, 8, "WAVE")) {
    return require_single_track(options.track, wav_track_open(source));
  }
  if (format == AudioFormat::Aiff && twelve && head_has(head, 0, "FORM") &&
      (head_has(head, 8, "AIFF") || head_has(head, 8, "AIFC"))) {
    return require_single_track(options.track, aiff_open(source));
  }
  // The other containers and raw streams have no native reader yet.
  std::string what = std::string(audio_format_name(format)) + " audio";
  if (audio_start > 0 && format != AudioFormat::Mpeg) what += " behind an ID3v2 tag";
  return std::unexpected(NotThisFormat{std::move(what)});
}

// The general audio decoding library is not in this build: a file the
// native readers do not take is refused, naming what could not be read.
AudioError fallback_refusal(const NotThisFormat& what) {
  return audio_unsupported(what.what);
}

std::expected<OpenedTrack, AudioError> open_guarded(const ByteSource& source,
                                                    std::optional<std::string_view> extension,
                                                    const AudioReadOptions& options) {
  const std::span<const std::uint8_t> head =
      source.bytes().first(std::min<std::uint64_t>(source.size(), kHeadBytes));
  const AudioFormat hint = audio_format_from_path(head, extension);
  const std::uint64_t audio_start = skip_id3v2_tags(source);
  AudioFormat format = AudioFormat::Unknown;
  // The sniffer steps over one leading tag itself; a longer chain is
  // sniffed behind its end.
  if (audio_start < head.size()) {
    format = sniff_audio_format(head);
  } else if (audio_start < source.size()) {
    const std::uint64_t n = std::min<std::uint64_t>(source.size() - audio_start, kHeadBytes);
    format = sniff_audio_format(source.bytes().subspan(audio_start, n));
  }
  if (format == AudioFormat::Unknown) format = hint;

  OpenOutcome outcome = open_native(source, format, head, audio_start, options);
  if (outcome) return std::move(*outcome);
  if (auto* error = std::get_if<AudioError>(&outcome.error())) {
    return std::unexpected(std::move(*error));
  }
  return std::unexpected(fallback_refusal(std::get<NotThisFormat>(outcome.error())));
}

}  // namespace

std::uint64_t skip_id3v2_tags(const ByteSource& source) {
  std::uint64_t pos = 0;
  for (int i = 0; i < kMaxId3Tags; ++i) {
    if (pos >= source.size() || source.size() - pos < 10) break;
    const auto header = source.bytes().subspan(pos, 10);
    if (std::memcmp(header.data(), "ID3", 3) != 0) break;
    pos = saturating_add(pos, id3v2_tag_length(header));
  }
  return pos;
}

OpenOutcome pcm_track_open(const ByteSource& source, AudioFormat container, AudioStreamInfo stream,
                           const PcmLayout& layout, std::uint64_t data_offset,
                           std::uint64_t data_length) {
  CodecParams params;
  params.codec = CodecKind::Pcm;
  if (stream.sample_rate != 0) params.sample_rate = stream.sample_rate;
  if (stream.channels != 0) params.channels = stream.channels;
  params.pcm_format =
      PcmFormat{static_cast<std::uint16_t>(8 * (layout.bytes_per_sample & 0x1FFF)), layout.is_float,
                layout.big_endian, layout.is_float || !layout.is_unsigned};
  const std::uint64_t block =
      saturating_mul<std::uint64_t>(stream.channels, layout.bytes_per_sample);
  const std::uint64_t frames = std::min(block == 0 ? 0 : data_length / block, stream.frames);
  auto decoder = make_track_decoder(params, {});
  if (!decoder)
    return std::unexpected(NotThisFormat{std::string(audio_format_name(container)) + " audio"});

  OpenedTrack track;
  track.source = source;
  track.packets = PcmBlocks{data_offset, frames, block, 0};
  track.info = std::move(stream);
  track.decoder = std::move(*decoder);
  track.info.frames = frames;
  track.info.concealed = 0;
  track.info.container = container;
  track.frames_exact = track.decoder.sample_rate != 0 && track.decoder.channels != 0;
  if (track.frames_exact) track.total_frames = frames;
  track.length_known = track.frames_exact;
  return track;
}

OpenOutcome require_single_track(std::optional<std::uint64_t> track, OpenOutcome result) {
  if (track && *track != 0 && result) {
    return std::unexpected(
        audio_unsupported("no audio track " + std::to_string(*track) + ": the file has one"));
  }
  return result;
}

std::expected<OpenedTrack, AudioError> open_audio_track(const ByteSource& source,
                                                        std::optional<std::string_view> extension,
                                                        const AudioReadOptions& options) {
  try {
    return open_guarded(source, extension, options);
  } catch (const std::exception&) {
    return std::unexpected(audio_malformed("decoder failed on malformed input"));
  }
}

std::optional<ChannelBuffers> trim_decoded_head(std::uint64_t& skip, ChannelBuffers block) {
  if (skip == 0) return block;
  const std::uint64_t n = std::min(skip, shortest_channel(block));
  for (auto& channel : block)
    channel.erase(channel.begin(), channel.begin() + static_cast<std::ptrdiff_t>(n));
  skip -= n;
  if (shortest_channel(block) == 0) return std::nullopt;
  return block;
}

}  // namespace kestrova
