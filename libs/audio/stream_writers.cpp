#include "libs/audio/stream_writers.hpp"

#include <utility>

#include "base/saturate.hpp"

namespace kestrova {

namespace {

std::uint16_t bits_of(PcmSampleFormat f) {
  return f == PcmSampleFormat::Int16 ? 16 : (f == PcmSampleFormat::Int24 ? 24 : 32);
}

AudioError failed_encoder_error() {
  return audio_encode(
      "the stream encoder already failed on an earlier write; its output is incomplete");
}

std::expected<std::vector<std::uint8_t>, AudioError> wav_header(const WavStreamWriter& w,
                                                                std::uint64_t frames) {
  WavHeaderParams p;
  p.channels = w.channels;
  p.sample_rate = w.sample_rate;
  p.bits = bits_of(w.format);
  p.is_float = w.format == PcmSampleFormat::Float32;
  p.bext = w.options.bext ? &*w.options.bext : nullptr;
  p.channel_mask = w.options.channel_mask;
  p.frames = frames;
  p.force_rf64 = w.options.force_rf64;
  return wav_write(p);
}

std::expected<std::vector<std::uint8_t>, AudioError> aiff_header(const AiffStreamWriter& w,
                                                                 std::uint64_t frames) {
  return aiff_write(w.channels, w.sample_rate, static_cast<AiffSampleFormat>(w.format), frames);
}

void begin_common(PcmStreamWriter& w, ByteCursor cursor, std::uint64_t channels, std::uint32_t rate,
                  PcmSampleFormat format, bool dither) {
  w.cursor = std::move(cursor);
  w.channels = channels;
  w.sample_rate = rate;
  w.format = format;
  w.dither.resize(channels);
  for (std::uint64_t c = 0; c < channels; ++c)
    w.dither[c] = PcmQuantizer{dither_seed(c), bits_of(format), dither};
}

template <typename Writer, typename Header>
std::expected<void, AudioError> write_frames(Writer& w, Header header,
                                             std::span<const std::vector<float>> channels,
                                             std::uint64_t frames, bool big_endian) {
  if (w.failed) return std::unexpected(failed_encoder_error());
  const std::uint64_t total = saturating_add(w.frames_written, frames);
  if (auto test = header(w, total); !test) {
    w.failed = true;
    return std::unexpected(std::move(test.error()));
  }
  const PcmBlockFormat f{static_cast<std::uint16_t>(w.channels), bits_of(w.format),
                         w.format == PcmSampleFormat::Float32, big_endian};
  encode_pcm_block(w.cursor, channels, frames, w.dither, f);
  w.frames_written = total;
  return {};
}

template <typename Writer, typename Header>
std::expected<ByteCursor, AudioError> finish(Writer w, Header header) {
  if (w.failed) return std::unexpected(failed_encoder_error());
  const std::uint64_t bytes = bits_of(w.format) / 8;
  std::uint64_t data = 0;
  const bool overflow = __builtin_mul_overflow(bytes * w.channels, w.frames_written, &data);
  if (overflow || data % 2 == 1) {
    const std::uint8_t pad = 0;
    w.cursor.write({&pad, 1});
  }
  auto final_header = header(w, w.frames_written);
  if (!final_header) return std::unexpected(std::move(final_header.error()));
  w.cursor.set_position(w.header_offset);
  w.cursor.write(*final_header);
  w.cursor.set_position(w.cursor.bytes().size());
  return std::move(w.cursor);
}

}  // namespace

std::uint64_t dither_seed(std::uint64_t index) {
  const std::uint64_t s = ((index + 1) * 0xD1B54A32D192ED03ull) ^ 0x9E3779B97F4A7C15ull;
  return s == 0 ? 1 : s;
}

std::expected<WavStreamWriter, AudioError> wav_stream_begin(ByteCursor cursor,
                                                            std::uint64_t channels,
                                                            std::uint32_t sample_rate,
                                                            PcmSampleFormat format, bool dither,
                                                            WavStreamOptions options) {
  if (auto ok = audio_writer_params_check(channels, sample_rate); !ok) {
    return std::unexpected(std::move(ok.error()));
  }
  WavStreamWriter w;
  w.options = std::move(options);
  begin_common(w, std::move(cursor), channels, sample_rate, format, dither);
  auto header = wav_header(w, 0);
  if (!header) return std::unexpected(std::move(header.error()));
  w.header_offset = w.cursor.position();
  w.cursor.write(*header);
  return w;
}

std::expected<AiffStreamWriter, AudioError> aiff_stream_begin(ByteCursor cursor,
                                                              std::uint64_t channels,
                                                              std::uint32_t sample_rate,
                                                              PcmSampleFormat format, bool dither) {
  if (auto ok = audio_writer_params_check(channels, sample_rate); !ok) {
    return std::unexpected(std::move(ok.error()));
  }
  AiffStreamWriter w;
  begin_common(w, std::move(cursor), channels, sample_rate, format, dither);
  auto header = aiff_header(w, 0);
  if (!header) return std::unexpected(std::move(header.error()));
  w.header_offset = w.cursor.position();
  w.cursor.write(*header);
  return w;
}

std::expected<void, AudioError> wav_stream_write(WavStreamWriter& writer,
                                                 std::span<const std::vector<float>> channels,
                                                 std::uint64_t frames) {
  return write_frames(writer, wav_header, channels, frames, false);
}

std::expected<void, AudioError> aiff_stream_write(AiffStreamWriter& writer,
                                                  std::span<const std::vector<float>> channels,
                                                  std::uint64_t frames) {
  return write_frames(writer, aiff_header, channels, frames, true);
}

std::expected<ByteCursor, AudioError> wav_stream_finish(WavStreamWriter writer) {
  return finish(std::move(writer), wav_header);
}

std::expected<ByteCursor, AudioError> aiff_stream_finish(AiffStreamWriter writer) {
  return finish(std::move(writer), aiff_header);
}

PcmAudio deinterleave_samples(std::uint32_t sample_rate, std::uint16_t channels,
                              std::span<const float> samples) {
  PcmAudio out;
  out.sample_rate = sample_rate;
  if (channels == 0) return out;
  const std::size_t frames = samples.size() / channels;
  out.channels.assign(channels, std::vector<float>(frames));
  for (std::size_t f = 0; f < frames; ++f) {
    for (std::size_t c = 0; c < channels; ++c)
      out.channels[c][f] = samples[f * channels + c];
  }
  return out;
}

}  // namespace kestrova
