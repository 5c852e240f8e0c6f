#include "libs/audio/aiff_reader.hpp"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "base/number_text.hpp"
#include "base/saturate.hpp"
#include "libs/audio/wav_rules.hpp"

namespace kestrova {

namespace {

using Bytes = std::span<const std::uint8_t>;

struct Comm {
  std::int16_t channels = 0;
  std::uint32_t frames = 0;
  std::uint16_t bits = 0;
  double rate = 0;
  char compression[4] = {'N', 'O', 'N', 'E'};
};

std::expected<Comm, AudioError> parse_comm(Bytes b, bool aifc) {
  if (b.size() < 18 || (aifc && b.size() < 22)) {
    return std::unexpected(audio_malformed("COMM chunk too short"));
  }
  Comm c;
  c.channels = static_cast<std::int16_t>(load_be16(&b[0]));
  c.frames = load_be32(&b[2]);
  c.bits = load_be16(&b[6]);
  const std::uint16_t sign_exp = load_be16(&b[8]);
  const std::uint64_t mantissa = load_be64(&b[10]);
  if (mantissa != 0) {
    const int exponent = sign_exp & 0x7FFF;
    if (exponent == 0x7FFF) return std::unexpected(invalid_sample_rate_error());
    c.rate = std::ldexp(static_cast<double>(mantissa), exponent - 16'446);
    if (sign_exp & 0x8000) c.rate = -c.rate;
  }
  if (aifc) std::memcpy(c.compression, &b[18], 4);
  return c;
}

struct SampleLayout {
  PcmLayout layout;
  SourceFormat format = SourceFormat::Int16;
};

// Integer, little-endian, float32 and float64 samples; anything else is for
// the general library.
std::optional<std::expected<SampleLayout, AudioError>> sample_layout(const Comm& c) {
  const std::string_view type(c.compression, 4);
  SampleLayout s;
  if (type == "fl32" || type == "FL32" || type == "fl64" || type == "FL64") {
    const bool wide = type == "fl64" || type == "FL64";
    s.layout = {true, true, false, wide ? 8u : 4u};
    s.format = wide ? SourceFormat::Float64 : SourceFormat::Float32;
    return s;
  }
  if (type != "NONE" && type != "twos" && type != "sowt") return std::nullopt;
  auto ints = aiff_sample_format(c.bits, type != "sowt");
  if (!ints) return std::unexpected(std::move(ints.error()));
  s.layout = {false, ints->format.big_endian, false, ints->bytes_per_sample};
  s.format = ints->source_format;
  return s;
}

struct Walk {
  std::optional<Comm> comm;
  std::optional<std::uint64_t> data_offset;
  std::uint64_t data_length = 0;
};

std::expected<Walk, AudioError> walk_chunks(Bytes b, bool aifc) {
  Walk w;
  const std::uint64_t size = b.size();
  std::uint64_t pos = 12;
  for (std::uint32_t count = 1; pos <= size && size - pos >= 8; ++count) {
    if (count > 100'000) break;
    const std::uint32_t declared = load_be32(&b[pos + 4]);
    const std::uint64_t payload = pos + 8;
    const std::uint64_t remaining = size - payload;
    const std::uint64_t available = std::min<std::uint64_t>(declared, remaining);
    if (std::memcmp(&b[pos], "COMM", 4) == 0) {
      auto comm = parse_comm(b.subspan(payload, std::min<std::uint64_t>(available, 64)), aifc);
      if (!comm) return std::unexpected(std::move(comm.error()));
      w.comm = *comm;
    } else if (std::memcmp(&b[pos], "SSND", 4) == 0 && !w.data_offset) {
      const std::uint64_t offset = available >= 4 ? load_be32(&b[payload]) : 0;
      w.data_offset = std::min(saturating_add(payload + 8, offset), size);
      w.data_length = saturating_sub(saturating_sub<std::uint64_t>(available, 8), offset);
    }
    if (remaining < declared) break;
    const std::uint64_t next = payload + declared + (declared % 2);
    if (next < payload) break;
    pos = next;
  }
  return w;
}

}  // namespace

OpenOutcome aiff_open(const ByteSource& source) {
  const Bytes b = source.bytes();
  const bool aiff =
      b.size() >= 12 && std::memcmp(b.data(), "FORM", 4) == 0 &&
      (std::memcmp(b.data() + 8, "AIFF", 4) == 0 || std::memcmp(b.data() + 8, "AIFC", 4) == 0);
  if (!aiff) return std::unexpected(audio_malformed("not an AIFF/AIFF-C file"));
  const bool aifc = std::memcmp(b.data() + 8, "AIFC", 4) == 0;
  auto walk = walk_chunks(b, aifc);
  if (!walk) return std::unexpected(std::move(walk.error()));
  if (!walk->comm) return std::unexpected(audio_malformed("AIFF has no COMM chunk"));
  const Comm& c = *walk->comm;
  if (c.channels <= 0) {
    return std::unexpected(audio_malformed("AIFF declares zero or negative channels"));
  }
  if (!(c.rate >= 1.0 && c.rate <= 10'000'000.0)) {
    return std::unexpected(
        audio_malformed("AIFF sample rate " + f64_text(c.rate) + " out of range"));
  }
  const auto rate = saturating_int<std::uint32_t>(static_cast<std::int64_t>(std::round(c.rate)));
  auto layout = sample_layout(c);
  if (!layout) {
    return std::unexpected(NotThisFormat{"AIFF-C compression " + std::string(c.compression, 4)});
  }
  if (!*layout) return std::unexpected(std::move(layout->error()));
  if (!walk->data_offset) {
    if (c.frames != 0) {
      return std::unexpected(audio_malformed("AIFF declares " + std::to_string(c.frames) +
                                             " frames but has no SSND chunk"));
    }
    walk->data_offset = b.size();
  }
  const auto channels = static_cast<std::uint16_t>(c.channels);
  const std::uint64_t block = std::max<std::uint64_t>(
      saturating_mul<std::uint64_t>(channels, (*layout)->layout.bytes_per_sample), 1);
  AudioStreamInfo s;
  s.frames = std::min<std::uint64_t>(c.frames, walk->data_length / block);
  static constexpr std::uint32_t kMasks[] = {0, 0x4, 0x3, 0x7, 0x33};
  s.channel_mask = channels < 5 ? kMasks[channels] : 0;
  s.layout_channels = channels;
  s.sample_rate = rate;
  s.channels = channels;
  s.sample_format = (*layout)->format;
  s.container = AudioFormat::Aiff;
  s.codec = CodecKind::Pcm;
  return pcm_track_open(source, AudioFormat::Aiff, s, (*layout)->layout, *walk->data_offset,
                        walk->data_length);
}

}  // namespace kestrova
