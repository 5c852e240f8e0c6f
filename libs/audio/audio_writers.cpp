#include "libs/audio/audio_writers.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "base/utf8.hpp"

namespace kestrova {

namespace {

using Bytes = std::vector<std::uint8_t>;

void put_le(Bytes& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void put_be(Bytes& out, std::uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i)
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void put_tag(Bytes& out, std::string_view tag) {
  out.insert(out.end(), tag.begin(), tag.end());
}

void put_chunk(Bytes& out, std::string_view id, const Bytes& payload, bool big_endian) {
  put_tag(out, id);
  const std::uint64_t size = std::min<std::uint64_t>(payload.size(), 0xFFFFFFFFu);
  if (big_endian) {
    put_be(out, size, 4);
  } else {
    put_le(out, size, 4);
  }
  out.insert(out.end(), payload.begin(), payload.end());
  if (payload.size() % 2 == 1) out.push_back(0);
}

// The text's UTF-8 cut to `width` bytes at a character boundary, zero filled.
void put_text_field(Bytes& out, std::string_view text, std::size_t width) {
  const std::size_t n = utf8_floor_boundary(text, width);
  out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
  out.insert(out.end(), width - n, 0);
}

Bytes bext_chunk(const BextInfo& b) {
  Bytes p;
  p.reserve(602);
  put_text_field(p, b.description, 256);
  put_text_field(p, b.originator, 32);
  put_text_field(p, b.originator_reference, 32);
  put_text_field(p, b.origination_date, 10);
  put_text_field(p, b.origination_time, 8);
  put_le(p, b.time_reference & 0xFFFFFFFFu, 4);
  put_le(p, b.time_reference >> 32, 4);
  put_le(p, 1, 2);
  p.insert(p.end(), 254, 0);
  return p;
}

std::uint32_t default_writer_mask(std::uint64_t channels) {
  if (channels <= 8 || channels == 12) {
    const ChannelLayout layout = default_channel_mask(static_cast<std::uint16_t>(channels));
    if (layout.mask != 0) return layout.mask;
  }
  if (channels <= 18) return static_cast<std::uint32_t>((std::uint64_t{1} << channels) - 1);
  return 0;
}

// The mask that needs no extensible header: mono and stereo by their usual
// masks, other counts by their lowest bits.
std::uint64_t plain_mask(std::uint64_t channels) {
  if (channels == 1) return 0x4;
  if (channels == 2) return 0x3;
  return channels >= 64 ? ~0ull : (1ull << channels) - 1;
}

std::expected<Bytes, AudioError> fmt_chunk(const WavHeaderParams& p, std::uint64_t block_align,
                                           bool extensible) {
  const std::uint64_t byte_rate = std::uint64_t{p.sample_rate} * block_align;
  if (byte_rate > 0xFFFFFFFFu) return std::unexpected(err_wav_byte_rate_overflow());
  Bytes fmt;
  put_le(fmt, extensible ? 0xFFFE : (p.is_float ? 3 : 1), 2);
  put_le(fmt, p.channels, 2);
  put_le(fmt, p.sample_rate, 4);
  put_le(fmt, byte_rate, 4);
  put_le(fmt, block_align, 2);
  put_le(fmt, p.bits, 2);
  if (!extensible) return fmt;
  put_le(fmt, 22, 2);
  put_le(fmt, p.bits, 2);
  put_le(fmt, p.channel_mask.value_or(default_writer_mask(p.channels)), 4);
  put_le(fmt, p.is_float ? 3 : 1, 4);
  fmt.insert(fmt.end(), {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
  return fmt;
}

// The 80-bit extended float of an integer rate.
void put_extended_rate(Bytes& out, std::uint32_t rate) {
  if (rate == 0) {
    out.insert(out.end(), 10, 0);
    return;
  }
  const int top = 31 - std::countl_zero(rate);
  put_be(out, 16'383 + static_cast<std::uint64_t>(top), 2);
  put_be(out, std::uint64_t{rate} << (63 - top), 8);
}

}  // namespace

AudioError err_block_size_overflow() {
  return audio_too_large("block size overflow");
}
AudioError err_data_size_overflow() {
  return audio_too_large("data size overflow");
}
AudioError err_wav_byte_rate_overflow() {
  return audio_encode("sample rate × block size overflows the WAV byte rate");
}
AudioError err_wav_size_overflow() {
  return audio_too_large("WAV size overflow");
}

std::uint32_t aiff_bytes_per_sample(AiffSampleFormat format) {
  switch (format) {
    case AiffSampleFormat::Int16:
      return 2;
    case AiffSampleFormat::Int24:
      return 3;
    default:
      return 4;
  }
}

std::expected<void, AudioError> audio_writer_params_check(std::uint64_t channels,
                                                          std::uint32_t sample_rate) {
  if (channels == 0) return std::unexpected(audio_encode("buffer has no channels"));
  if (channels > 65'535) return std::unexpected(audio_encode("too many channels"));
  if (sample_rate == 0) return std::unexpected(audio_encode("sample rate is 0"));
  return {};
}

std::expected<std::vector<std::uint8_t>, AudioError> wav_write(const WavHeaderParams& p) {
  const std::uint64_t bytes_per_sample = p.bits / 8;
  std::uint64_t block_align = 0;
  if (__builtin_mul_overflow(p.channels, bytes_per_sample, &block_align)) {
    return std::unexpected(err_block_size_overflow());
  }
  if (block_align > 65'535) return std::unexpected(audio_encode("too many channels for WAV"));
  std::uint64_t data_size = 0;
  if (__builtin_mul_overflow(block_align, p.frames, &data_size)) {
    return std::unexpected(err_data_size_overflow());
  }
  const bool extensible = p.channels >= 3 || p.bits > 16 ||
                          (p.channel_mask && *p.channel_mask != plain_mask(p.channels));
  auto fmt = fmt_chunk(p, block_align, extensible);
  if (!fmt) return std::unexpected(std::move(fmt.error()));
  Bytes chunks;
  if (p.bext) put_chunk(chunks, "bext", bext_chunk(*p.bext), false);
  put_chunk(chunks, "fmt ", *fmt, false);
  if (p.is_float) {
    Bytes fact;
    put_le(fact, std::min<std::uint64_t>(p.frames, 0xFFFFFFFFu), 4);
    put_chunk(chunks, "fact", fact, false);
  }
  std::uint64_t riff_size = 0;
  if (__builtin_add_overflow(std::uint64_t{chunks.size()} + 48 + (data_size % 2), data_size,
                             &riff_size)) {
    return std::unexpected(err_wav_size_overflow());
  }
  const bool rf64 = p.force_rf64 || riff_size > 0xFFFFFFFFu;
  Bytes out;
  out.reserve(1024);
  put_tag(out, rf64 ? "RF64" : "RIFF");
  put_le(out, rf64 ? 0xFFFFFFFFu : riff_size, 4);
  put_tag(out, "WAVE");
  Bytes reserved;
  if (rf64) {
    put_le(reserved, riff_size, 8);
    put_le(reserved, data_size, 8);
    put_le(reserved, p.frames, 8);
    put_le(reserved, 0, 4);
  } else {
    reserved.assign(28, 0);
  }
  put_chunk(out, rf64 ? "ds64" : "JUNK", reserved, false);
  out.insert(out.end(), chunks.begin(), chunks.end());
  put_tag(out, "data");
  put_le(out, rf64 ? 0xFFFFFFFFu : data_size, 4);
  return out;
}

std::expected<std::vector<std::uint8_t>, AudioError> aiff_write(std::uint64_t channels,
                                                                std::uint32_t sample_rate,
                                                                AiffSampleFormat format,
                                                                std::uint64_t frames) {
  if (channels > 32'767) return std::unexpected(audio_encode("too many channels for AIFF"));
  if (frames >= (1ull << 32)) return std::unexpected(audio_too_large("too many frames for AIFF"));
  const bool is_float = format == AiffSampleFormat::Float32;
  const std::uint32_t bytes = aiff_bytes_per_sample(format);
  Bytes comm;
  put_be(comm, channels, 2);
  put_be(comm, frames, 4);
  put_be(comm, 8 * bytes, 2);
  put_extended_rate(comm, sample_rate);
  if (is_float) {
    put_tag(comm, "fl32");
    comm.push_back(12);
    put_tag(comm, "32-bit float");
    comm.push_back(0);
  }
  const std::uint64_t data_size = frames * channels * bytes;  // below 2^32 * 32767 * 4
  if (data_size > 0xFFFFFFF7u) return std::unexpected(audio_too_large("AIFF data exceeds 4 GiB"));
  Bytes out;
  out.reserve(128);
  put_tag(out, "FORM");
  put_be(out, 0, 4);
  put_tag(out, is_float ? "AIFC" : "AIFF");
  if (is_float) {
    Bytes fver;
    put_be(fver, 0xA2805140u, 4);
    put_chunk(out, "FVER", fver, true);
  }
  put_chunk(out, "COMM", comm, true);
  put_tag(out, "SSND");
  put_be(out, data_size + 8, 4);
  put_be(out, 0, 8);
  const std::uint64_t form_size = out.size() + data_size + (data_size % 2) - 8;
  if (form_size >= (1ull << 32)) return std::unexpected(audio_too_large("AIFF file exceeds 4 GiB"));
  for (int i = 0; i < 4; ++i)
    out[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(form_size >> (24 - 8 * i));
  return out;
}

void pcm_f32_to_bytes(std::vector<std::uint8_t>& out, std::span<const float> samples,
                      WavSampleFormat format) {
  const std::size_t width =
      format == WavSampleFormat::Int16 ? 2 : (format == WavSampleFormat::Int24 ? 3 : 4);
  out.reserve(out.size() + samples.size() * width);
  for (float s : samples) {
    if (!std::isfinite(s)) s = 0;
    switch (format) {
      case WavSampleFormat::Int16:
        put_le(out,
               static_cast<std::uint32_t>(static_cast<std::int32_t>(
                   std::clamp(std::round(static_cast<double>(s) * 32'768.0), -32'768.0, 32'767.0))),
               2);
        break;
      case WavSampleFormat::Int24:
        put_le(out,
               static_cast<std::uint32_t>(static_cast<std::int32_t>(std::clamp(
                   std::round(static_cast<double>(s) * 8'388'608.0), -8'388'608.0, 8'388'607.0))),
               3);
        break;
      case WavSampleFormat::Float32:
        put_le(out, std::bit_cast<std::uint32_t>(s), 4);
        break;
    }
  }
}

}  // namespace kestrova
