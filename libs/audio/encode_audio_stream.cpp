#include "libs/audio/encode_audio_stream.hpp"

#include <array>
#include <limits>
#include <string>

#include "base/saturate.hpp"
#include "libs/audio/channel_buffers.hpp"
#include "libs/audio/stream_writers.hpp"

namespace kestrova {

namespace {

struct FormatRow {
  std::string_view name;
  std::string_view feature;
};

constexpr std::array<FormatRow, 9> kFormats = {{{"Wav", ""},
                                                {"Aiff", ""},
                                                {"Flac", "flac-encode"},
                                                {"Aac", "aac-encode"},
                                                {"Alac", "alac-encode"},
                                                {"Mp3", "mp3-encode"},
                                                {"Ac3", "ac3-encode"},
                                                {"Eac3", "eac3-encode"},
                                                {"Ogg", "vorbis-encode"}}};

constexpr std::uint64_t kNoSize = std::numeric_limits<std::uint64_t>::max();

// One allocation of the whole output before any sample is converted.
std::expected<ByteCursor, AudioError> reserved_cursor(std::uint64_t capacity, std::string_view what,
                                                      std::uint64_t shown) {
  ByteCursor cursor;
  try {
    if (capacity > cursor.bytes().max_size()) throw std::bad_alloc();
    cursor.bytes().reserve(capacity);
  } catch (const std::exception&) {
    return std::unexpected(audio_too_large("cannot allocate " + std::to_string(shown) +
                                           " bytes for " + std::string(what) + " output"));
  }
  return cursor;
}

std::expected<std::vector<std::uint8_t>, AudioError> encode_wav(const PcmBuffer& buffer,
                                                                const EncodeSettings& s,
                                                                std::uint64_t frames) {
  const auto format = static_cast<PcmSampleFormat>(s.sample_format);
  const std::uint64_t channels = buffer.channels.size();
  WavStreamOptions options;
  if (s.channel_layout) options.channel_mask = s.channel_layout->mask;
  options.bext = s.bext;
  options.force_rf64 = s.force_rf64;
  WavHeaderParams p;
  p.channels = channels;
  p.sample_rate = buffer.sample_rate;
  p.bits = s.sample_format == 0 ? 16 : (s.sample_format == 1 ? 24 : 32);
  p.is_float = s.sample_format == 3;
  p.bext = s.bext ? &*s.bext : nullptr;
  p.channel_mask = options.channel_mask;
  p.frames = frames;
  p.force_rf64 = s.force_rf64;
  auto header = wav_write(p);
  if (!header) return std::unexpected(std::move(header.error()));
  std::uint64_t data = 0;
  if (__builtin_mul_overflow(std::uint64_t{p.bits / 8u} * channels, frames, &data)) {
    return std::unexpected(err_data_size_overflow());
  }
  const std::uint64_t capacity = saturating_add<std::uint64_t>(header->size() + 1, data);
  auto cursor = reserved_cursor(capacity, "WAV", data);
  if (!cursor) return std::unexpected(std::move(cursor.error()));
  auto writer = wav_stream_begin(std::move(*cursor), channels, buffer.sample_rate, format, s.dither,
                                 std::move(options));
  if (!writer) return std::unexpected(std::move(writer.error()));
  if (auto ok = wav_stream_write(*writer, buffer.channels, frames); !ok) {
    return std::unexpected(std::move(ok.error()));
  }
  auto done = wav_stream_finish(std::move(*writer));
  if (!done) return std::unexpected(std::move(done.error()));
  return done->release();
}

std::expected<std::vector<std::uint8_t>, AudioError> encode_aiff(const PcmBuffer& buffer,
                                                                 const EncodeSettings& s,
                                                                 std::uint64_t frames) {
  const auto format = static_cast<AiffSampleFormat>(s.sample_format);
  const std::uint64_t channels = buffer.channels.size();
  auto header = aiff_write(channels, buffer.sample_rate, format, frames);
  if (!header) return std::unexpected(std::move(header.error()));
  std::uint64_t data = 0;
  std::uint64_t capacity = kNoSize;
  if (!__builtin_mul_overflow(aiff_bytes_per_sample(format) * channels, frames, &data)) {
    capacity = saturating_add<std::uint64_t>(header->size() + 1, data);
  }
  auto cursor = reserved_cursor(capacity, "AIFF", capacity);
  if (!cursor) return std::unexpected(std::move(cursor.error()));
  auto writer = aiff_stream_begin(std::move(*cursor), channels, buffer.sample_rate,
                                  static_cast<PcmSampleFormat>(s.sample_format), s.dither);
  if (!writer) return std::unexpected(std::move(writer.error()));
  if (auto ok = aiff_stream_write(*writer, buffer.channels, frames); !ok) {
    return std::unexpected(std::move(ok.error()));
  }
  auto done = aiff_stream_finish(std::move(*writer));
  if (!done) return std::unexpected(std::move(done.error()));
  return done->release();
}

}  // namespace

std::string_view encode_format_name(EncodeFormat format) {
  const auto i = static_cast<std::size_t>(format);
  return i < kFormats.size() ? kFormats[i].name : "unknown";
}

std::expected<std::vector<std::uint8_t>, AudioError> encode_audio_stream(
    const PcmBuffer& buffer, const EncodeSettings& settings) {
  if (settings.format != EncodeFormat::Wav && settings.format != EncodeFormat::Aiff) {
    const auto i = static_cast<std::size_t>(settings.format);
    const FormatRow row = i < kFormats.size() ? kFormats[i] : FormatRow{"unknown", "unknown"};
    return std::unexpected(audio_unsupported("writing " + std::string(row.name) + " needs the `" +
                                             std::string(row.feature) + "` feature"));
  }
  const std::uint64_t channels = buffer.channels.size();
  if (settings.channel_layout && settings.channel_layout->channels != channels) {
    return std::unexpected(audio_encode("a " + std::to_string(settings.channel_layout->channels) +
                                        "-channel layout for " + std::to_string(channels) +
                                        " channels"));
  }
  if (settings.sample_format > 3) {
    return std::unexpected(audio_encode("sample format " + std::to_string(settings.sample_format) +
                                        " is not one of 0 to 3"));
  }
  if (auto ok = audio_writer_params_check(channels, buffer.sample_rate); !ok) {
    return std::unexpected(std::move(ok.error()));
  }
  const std::uint64_t frames = shortest_channel(buffer.channels);
  if (settings.format == EncodeFormat::Wav) return encode_wav(buffer, settings, frames);
  return encode_aiff(buffer, settings, frames);
}

}  // namespace kestrova
