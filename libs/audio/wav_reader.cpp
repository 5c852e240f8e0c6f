#include "libs/audio/wav_reader.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>

#include "base/text_clean.hpp"
#include "base/utf8.hpp"
#include "libs/audio/audio_log.hpp"
#include "libs/audio/wav_rules.hpp"
#include "libs/xml/xml_reader.hpp"

namespace kestrova {

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint32_t kMaxChunks = 100'000;
constexpr std::uint64_t kMaxIxmlBytes = 1'048'576;

constexpr std::array<std::uint8_t, 14> kPcmGuidTail{0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                    0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr std::array<std::uint8_t, 14> kAmbisonicGuidTail{0x00, 0x00, 0x21, 0x07, 0xD3, 0x11, 0x86,
                                                          0x44, 0xC8, 0xC1, 0xCA, 0x00, 0x00, 0x00};

bool id_is(Bytes id, const char* tag) {
  return std::memcmp(id.data(), tag, 4) == 0;
}

struct FmtChunk {
  std::uint16_t tag = 0;
  std::uint16_t channels = 0;
  std::uint32_t rate = 0;
  std::uint16_t block_align = 0;
  std::uint16_t bits = 0;
  std::uint16_t valid_bits = 0;
  std::optional<std::uint32_t> mask;
  bool ambisonic = false;
};

std::expected<FmtChunk, AudioError> parse_fmt(Bytes b) {
  if (b.size() < 14) return std::unexpected(audio_malformed("fmt chunk too short"));
  FmtChunk f;
  f.tag = load_le16(&b[0]);
  f.channels = load_le16(&b[2]);
  f.rate = load_le32(&b[4]);
  f.block_align = load_le16(&b[12]);
  f.bits = b.size() >= 16 ? load_le16(&b[14]) : 0;
  f.valid_bits = f.bits;
  if (f.tag != 0xFFFE) return f;
  if (b.size() < 40) {
    return std::unexpected(audio_malformed("WAVE_FORMAT_EXTENSIBLE fmt chunk too short"));
  }
  if (load_le16(&b[16]) < 22) {
    return std::unexpected(audio_malformed("WAVE_FORMAT_EXTENSIBLE cbSize is below 22"));
  }
  const std::uint16_t valid = load_le16(&b[18]);
  if (valid > f.bits) {
    return std::unexpected(
        audio_malformed("WAVE_FORMAT_EXTENSIBLE valid bits exceed the container size"));
  }
  if (valid != 0) f.valid_bits = valid;
  f.mask = load_le32(&b[20]);
  const Bytes tail = b.subspan(26, 14);
  if (std::equal(tail.begin(), tail.end(), kPcmGuidTail.begin())) {
    f.tag = load_le16(&b[24]);
  } else if (std::equal(tail.begin(), tail.end(), kAmbisonicGuidTail.begin())) {
    f.tag = load_le16(&b[24]);
    f.ambisonic = true;
  }
  return f;
}

BextInfo parse_bext(Bytes b) {
  BextInfo info;
  info.description = bext_text_field(b.subspan(0, 256));
  info.originator = bext_text_field(b.subspan(256, 32));
  info.originator_reference = bext_text_field(b.subspan(288, 32));
  info.origination_date = bext_text_field(b.subspan(320, 10));
  info.origination_time = bext_text_field(b.subspan(330, 8));
  info.time_reference = load_le64(&b[338]);
  return info;
}

// A data chunk that declares 0 bytes in a RIFF file whose length matches its
// header is really empty when well-formed chunks follow it to the end.
bool chunks_follow_to_end(Bytes b, std::uint64_t pos) {
  const std::uint64_t size = b.size();
  while (pos < size) {
    if (size - pos < 8) return false;
    for (std::size_t i = 0; i < 4; ++i) {
      if (b[pos + i] < 0x20 || b[pos + i] > 0x7E) return false;
    }
    const std::uint64_t chunk = load_le32(&b[pos + 4]);
    if (chunk > size - pos - 8) return false;
    std::uint64_t end = pos + 8 + chunk;
    if (end == size) return true;
    if (chunk % 2 == 1) {
      if (end + 1 == size) return true;
      end += 1;
    }
    pos = end;
  }
  return false;
}

std::uint64_t empty_data_length(Bytes b, bool rf64, std::uint64_t data_offset) {
  const std::uint64_t size = b.size();
  if (rf64) return 0;
  if (std::uint64_t{load_le32(&b[4])} + 8 != size) {
    return data_offset >= size ? 0 : size - data_offset;
  }
  if (data_offset >= size) return 0;
  return chunks_follow_to_end(b, data_offset) ? 0 : size - data_offset;
}

struct ChunkWalk {
  std::optional<FmtChunk> fmt;
  std::optional<BextInfo> bext;
  std::optional<std::uint64_t> ixml_time;
  std::optional<std::uint64_t> data_offset;
  std::uint64_t data_length = 0;
};

std::expected<ChunkWalk, AudioError> walk_chunks(Bytes b, bool rf64) {
  ChunkWalk w;
  const std::uint64_t size = b.size();
  std::optional<std::uint64_t> ds64_data;
  bool ixml_seen = false;
  std::uint64_t pos = 12;
  for (std::uint32_t count = 1; pos <= size && size - pos >= 8; ++count) {
    if (count > kMaxChunks) break;
    const Bytes id = b.subspan(pos, 4);
    const std::uint32_t declared = load_le32(&b[pos + 4]);
    const std::uint64_t payload = pos + 8;
    const std::uint64_t remaining = size - payload;
    const bool is_data = id_is(id, "data");
    std::uint64_t effective = declared;
    if (is_data && rf64 && declared == 0xFFFFFFFFu) effective = ds64_data.value_or(remaining);
    if (!is_data && declared > remaining) break;
    const auto payload_of = [&](std::uint64_t cap) {
      return b.subspan(payload, std::min<std::uint64_t>(declared, cap));
    };

    if (id_is(id, "fmt ")) {
      auto parsed = parse_fmt(payload_of(256));
      if (!parsed) return std::unexpected(std::move(parsed.error()));
      w.fmt = *parsed;
    } else if (id_is(id, "ds64")) {
      const Bytes chunk = payload_of(64);
      ds64_data = chunk.size() >= 16 ? std::optional(load_le64(&chunk[8])) : std::nullopt;
    } else if (id_is(id, "bext")) {
      const Bytes chunk = payload_of(4096);
      if (chunk.size() >= 346) w.bext = parse_bext(chunk);
    } else if (id_is(id, "iXML")) {
      if (!ixml_seen && declared <= kMaxIxmlBytes)
        w.ixml_time = ixml_time_reference(payload_of(kMaxIxmlBytes));
      ixml_seen = true;
    } else if (is_data && !w.data_offset) {
      w.data_offset = payload;
      w.data_length =
          declared != 0 ? std::min(effective, remaining) : empty_data_length(b, rf64, payload);
    }
    if (is_data && effective > remaining) break;
    if (effective > std::numeric_limits<std::uint64_t>::max() - payload - 1) break;
    pos = payload + effective + (effective % 2);
  }
  return w;
}

std::expected<WavInfo, AudioError> pcm_info(const FmtChunk& f, const ChunkWalk& w) {
  WavInfo info;
  AudioStreamInfo& s = info.stream;
  const std::uint16_t bits = f.bits;
  if (f.tag == 1 && bits >= 1 && bits <= 32) {
    info.layout.bytes_per_sample = (bits + 7u) / 8u;
    info.layout.is_unsigned = info.layout.bytes_per_sample == 1;
    s.sample_format = int_source_format(std::min(f.valid_bits, bits));
  } else if (f.tag == 3 && (bits == 32 || bits == 64)) {
    info.layout.bytes_per_sample = bits / 8u;
    info.layout.is_float = true;
    s.sample_format = bits == 32 ? SourceFormat::Float32 : SourceFormat::Float64;
  } else {
    return std::unexpected(audio_unsupported("WAV format " + std::to_string(f.tag) + " with " +
                                             std::to_string(bits) + " bits per sample"));
  }
  const std::uint64_t block = std::uint64_t{f.channels} * info.layout.bytes_per_sample;
  if (f.block_align != block && audio_log_enabled()) {
    audio_log(AudioLogLevel::Debug, kLogReadWav,
              "WAV block_align " + std::to_string(f.block_align) + " disagrees with computed " +
                  std::to_string(block) + "; using computed");
  }
  if (!w.data_offset) return std::unexpected(wav_no_data_chunk_error());
  info.data_offset = *w.data_offset;
  info.data_length = w.data_length;
  s.frames = info.data_length / block;
  const ChannelLayout layout = wav_channel_mask({f.channels, f.mask, f.ambisonic});
  s.channel_mask = layout.mask;
  s.layout_channels = f.channels;
  s.sample_rate = f.rate;
  s.channels = f.channels;
  s.container = AudioFormat::Wav;
  s.codec = CodecKind::Pcm;
  return info;
}

}  // namespace

std::expected<WavHeader, AudioError> wav_open(const ByteSource& source) {
  const Bytes b = source.bytes();
  const bool magic =
      b.size() >= 12 &&
      (std::memcmp(b.data(), "RIFF", 4) == 0 || std::memcmp(b.data(), "RF64", 4) == 0 ||
       std::memcmp(b.data(), "BW64", 4) == 0) &&
      std::memcmp(b.data() + 8, "WAVE", 4) == 0;
  if (!magic) return std::unexpected(audio_malformed("not a RIFF/RF64 WAVE file"));
  const bool rf64 = std::memcmp(b.data(), "RIFF", 4) != 0;
  auto walk = walk_chunks(b, rf64);
  if (!walk) return std::unexpected(std::move(walk.error()));

  WavHeader header;
  header.bext = walk->bext;
  if (!header.bext && walk->ixml_time) {
    header.bext = BextInfo{};
    header.bext->time_reference = *walk->ixml_time;
  }
  if (!walk->fmt) return std::unexpected(audio_malformed("WAV has no fmt chunk"));
  const FmtChunk& f = *walk->fmt;
  if (f.channels == 0) return std::unexpected(audio_malformed("WAV declares zero channels"));
  if (f.rate == 0) return std::unexpected(audio_malformed("WAV declares a zero sample rate"));
  if (f.tag != 1 && f.tag != 3) {
    header.other_format = f.tag;
    return header;
  }
  auto info = pcm_info(f, *walk);
  if (!info) return std::unexpected(std::move(info.error()));
  info->stream.bext = header.bext;
  header.info = std::move(*info);
  return header;
}

OpenOutcome wav_track_open(const ByteSource& source) {
  auto header = wav_open(source);
  if (!header) return std::unexpected(std::move(header.error()));
  if (!header->info) {
    return std::unexpected(NotThisFormat{"WAV format " + std::to_string(header->other_format)});
  }
  const WavInfo& info = *header->info;
  return pcm_track_open(source, AudioFormat::Wav, info.stream, info.layout, info.data_offset,
                        info.data_length);
}

std::string bext_text_field(std::span<const std::uint8_t> field) {
  const auto nul = std::find(field.begin(), field.end(), std::uint8_t{0});
  const std::string_view raw(reinterpret_cast<const char*>(field.data()),
                             static_cast<std::size_t>(nul - field.begin()));
  std::string text = utf8_repaired(raw);
  // Trailing white space only; leading white space stays.
  const std::string_view trimmed = trim_unicode_space(text);
  const std::size_t end = static_cast<std::size_t>(trimmed.data() - text.data()) + trimmed.size();
  text.resize(trimmed.empty() ? 0 : end);
  return text;
}

std::optional<std::uint64_t> ixml_time_reference(std::span<const std::uint8_t> payload) {
  auto doc = xml_parse_document(payload, XmlReadOptions::wav_metadata());
  if (!doc || doc->root().name() != "BWFXML") return std::nullopt;
  const XmlElement* bext = nullptr;
  for (const XmlNode& node : doc->root().children()) {
    const XmlElement* e = node.as_element();
    if (!e || e->name() != "BEXT") continue;
    if (bext) return std::nullopt;
    bext = e;
  }
  if (!bext) return std::nullopt;
  const XmlU32 low = xml_child_u32(*bext, "BWF_TIME_REFERENCE_LOW");
  const XmlU32 high = xml_child_u32(*bext, "BWF_TIME_REFERENCE_HIGH");
  if (!low.value || high.invalid) return std::nullopt;
  return (std::uint64_t{high.value.value_or(0)} << 32) | *low.value;
}

std::optional<std::uint32_t> vorbis_comment_channel_mask(std::span<const std::uint8_t> b) {
  static constexpr std::string_view kKey = "WAVEFORMATEXTENSIBLE_CHANNEL_MASK";
  if (b.size() < 4) return std::nullopt;
  std::uint64_t pos = 4 + std::uint64_t{load_le32(&b[0])};
  if (pos + 4 > b.size()) return std::nullopt;
  const std::uint32_t count = load_le32(&b[pos]);
  pos += 4;
  for (std::uint32_t i = 0; i < count && pos + 4 <= b.size(); ++i) {
    const std::uint64_t length = load_le32(&b[pos]);
    pos += 4;
    if (length > b.size() - pos) break;
    const std::string_view comment(reinterpret_cast<const char*>(&b[pos]), length);
    pos += length;
    const std::size_t eq = comment.find('=');
    if (eq != kKey.size() || ascii_lower(comment.substr(0, eq)) != ascii_lower(kKey)) continue;
    std::string_view value = comment.substr(eq + 1);
    if (value.size() < 2 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) continue;
    value.remove_prefix(2);
    if (!utf8_is_valid(value)) continue;
    if (!value.empty() && value[0] == '+') value.remove_prefix(1);
    if (value.empty()) continue;
    std::uint64_t mask = 0;
    bool ok = true;
    for (char c : value) {
      const int digit = (c >= '0' && c <= '9')   ? c - '0'
                        : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                 : -1;
      mask = mask * 16 + static_cast<std::uint64_t>(digit);
      if (digit < 0 || mask > 0xFFFFFFFFull) {
        ok = false;
        break;
      }
    }
    if (ok) return static_cast<std::uint32_t>(mask);
  }
  return std::nullopt;
}

}  // namespace kestrova
