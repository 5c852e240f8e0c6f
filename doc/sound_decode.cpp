#include "doc/sound_decode.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>
#include <utility>

#include "doc/document.hpp"

namespace kestrova {

namespace {

using Bytes8 = std::span<const std::uint8_t>;
using Unexpected = std::unexpected<SoundImportError>;

// ---- Recognising the kind of file

enum class AudioKind : std::uint8_t {
  unknown,
  wav,
  aiff,
  webm,
  matroska,
  ogg,
  caf,
  flac,
  mp4,
  mov,
  mpeg,
  ac3,
  adts
};

bool starts_with_at(Bytes8 b, std::size_t at, std::string_view tag) {
  return b.size() >= at + tag.size() && std::memcmp(b.data() + at, tag.data(), tag.size()) == 0;
}

std::uint16_t u16_at(Bytes8 b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t u32_at(Bytes8 b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

std::uint64_t u64_at(Bytes8 b, std::size_t at) {
  return static_cast<std::uint64_t>(u32_at(b, at)) |
         (static_cast<std::uint64_t>(u32_at(b, at + 4)) << 32);
}

AudioKind brand_kind(Bytes8 b) {
  if (b.size() < 12) return AudioKind::mp4;
  return starts_with_at(b, 8, std::string_view("qt  ", 4)) ? AudioKind::mov : AudioKind::mp4;
}

// An ID3v2 tag's whole length, footer included.
std::uint64_t id3_tag_length(Bytes8 b) {
  std::uint64_t size = 0;
  for (std::size_t i = 6; i < 10; ++i)
    size = (size << 7) | (b[i] & 0x7F);
  const bool footer = b[3] == 4 && (b[5] & 0x10) != 0;
  return 10 + size + (footer ? 10 : 0);
}

AudioKind sniff_audio_kind(Bytes8 b, bool nested) {
  if (b.size() < 4) return AudioKind::unknown;
  const bool riff =
      starts_with_at(b, 0, "RIFF") || starts_with_at(b, 0, "RF64") || starts_with_at(b, 0, "BW64");
  if (riff && b.size() >= 12 && starts_with_at(b, 8, "WAVE")) return AudioKind::wav;
  if (!riff && starts_with_at(b, 0, "FORM") && b.size() >= 12) {
    if (starts_with_at(b, 8, "AIFF") || starts_with_at(b, 8, "AIFC")) return AudioKind::aiff;
    if (starts_with_at(b, 4, "ftyp")) return brand_kind(b);
    return AudioKind::unknown;
  }
  if (b[0] == 0x1A && b[1] == 0x45 && b[2] == 0xDF && b[3] == 0xA3) {
    const std::size_t end = std::min<std::size_t>(b.size(), 64);
    for (std::size_t at = 1; at + 4 <= end; ++at) {
      if (starts_with_at(b, at, "webm")) return AudioKind::webm;
    }
    return AudioKind::matroska;
  }
  if (starts_with_at(b, 0, "OggS")) return AudioKind::ogg;
  if (starts_with_at(b, 0, "caff")) return AudioKind::caf;
  if (starts_with_at(b, 0, "fLaC")) return AudioKind::flac;
  if (b.size() >= 8) {
    if (starts_with_at(b, 4, "ftyp")) return brand_kind(b);
    if (starts_with_at(b, 0, "ID3") && b.size() >= 10) {
      if (nested) return AudioKind::mpeg;
      const std::uint64_t tag = id3_tag_length(b);
      if (b.size() < tag) return AudioKind::mpeg;
      const AudioKind after = sniff_audio_kind(b.subspan(tag), true);
      return after == AudioKind::unknown ? AudioKind::mpeg : after;
    }
  }
  if (b[0] == 0x0B && b[1] == 0x77) return AudioKind::ac3;
  if (b[0] == 0xFF && b[1] >= 0xE0) {
    if ((b[1] & 0x06) != 0) return AudioKind::mpeg;
    return b[1] >= 0xF0 ? AudioKind::adts : AudioKind::unknown;
  }
  return AudioKind::unknown;
}

// The bytes after up to 16 chained ID3v2 tags.
Bytes8 skip_id3_tags(Bytes8 b) {
  for (int i = 0; i < 16 && b.size() >= 10 && starts_with_at(b, 0, "ID3"); ++i) {
    const std::uint64_t tag = id3_tag_length(b);
    if (tag > b.size()) break;
    b = b.subspan(tag);
  }
  return b;
}

// ---- WAV headers

SoundImportError damaged() {
  return {SoundImportError::Kind::damaged, {}};
}

SoundImportError unsupported(std::string detail) {
  return {SoundImportError::Kind::unsupported_feature, std::move(detail)};
}

struct WavFormat {
  std::uint16_t tag = 0;
  std::uint16_t channels = 0;
  std::uint32_t rate = 0;
  std::uint16_t bits = 0;
};

struct WavLayout {
  WavFormat format;
  bool is_float = false;
  std::uint32_t bytes_per_sample = 0;
  std::uint64_t data_offset = 0;
  std::uint64_t data_length = 0;
};

constexpr std::array<std::uint8_t, 14> kPcmGuidTail{0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                    0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr std::array<std::uint8_t, 14> kAmbisonicGuidTail{0x00, 0x00, 0x21, 0x07, 0xD3, 0x11, 0x86,
                                                          0x44, 0xC8, 0xC1, 0xCA, 0x00, 0x00, 0x00};

std::expected<WavFormat, SoundImportError> parse_fmt(Bytes8 chunk) {
  if (chunk.size() < 14) return Unexpected(damaged());
  WavFormat f;
  f.tag = u16_at(chunk, 0);
  f.channels = u16_at(chunk, 2);
  f.rate = u32_at(chunk, 4);
  f.bits = chunk.size() >= 16 ? u16_at(chunk, 14) : 0;
  if (f.tag != 0xFFFE) return f;
  if (chunk.size() < 40) return Unexpected(damaged());
  if (u16_at(chunk, 16) < 22) return Unexpected(damaged());
  if (u16_at(chunk, 18) > f.bits) return Unexpected(damaged());
  const Bytes8 guid_tail = chunk.subspan(26, 14);
  if (std::equal(guid_tail.begin(), guid_tail.end(), kPcmGuidTail.begin()) ||
      std::equal(guid_tail.begin(), guid_tail.end(), kAmbisonicGuidTail.begin())) {
    f.tag = u16_at(chunk, 24);
  }
  return f;
}

// A data chunk that declares 0 bytes in a RIFF file whose length matches its
// header is really empty when well-formed chunks follow it to the end.
bool chunks_follow_to_end(Bytes8 b, std::uint64_t pos) {
  const std::uint64_t size = b.size();
  while (pos < size) {
    if (size - pos < 8) return false;
    for (std::size_t i = 0; i < 4; ++i) {
      if (b[pos + i] < 0x20 || b[pos + i] > 0x7E) return false;
    }
    const std::uint64_t chunk = u32_at(b, pos + 4);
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

std::uint64_t empty_data_length(Bytes8 b, bool rf64, std::uint64_t data_offset) {
  const std::uint64_t size = b.size();
  if (rf64) return 0;
  if (std::uint64_t{u32_at(b, 4)} + 8 != size) return size - data_offset;
  if (data_offset >= size) return 0;
  return chunks_follow_to_end(b, data_offset) ? 0 : size - data_offset;
}

std::expected<WavLayout, SoundImportError> open_wav(Bytes8 b) {
  if (b.size() < 12 || sniff_audio_kind(b.first(12), true) != AudioKind::wav) {
    return Unexpected(damaged());
  }
  const bool rf64 = !starts_with_at(b, 0, "RIFF");
  const std::uint64_t size = b.size();

  std::optional<WavFormat> format;
  std::optional<std::uint64_t> ds64_data;
  std::optional<std::uint64_t> data_offset;
  std::uint64_t data_length = 0;
  std::uint64_t pos = 12;
  // A file of tiny chunks cannot keep the walk busy.
  for (std::uint32_t count = 1; count <= 100'000 && pos <= size && size - pos >= 8; ++count) {
    const Bytes8 id = b.subspan(pos, 4);
    const std::uint32_t declared = u32_at(b, pos + 4);
    const std::uint64_t payload = pos + 8;
    const std::uint64_t remaining = size - payload;
    const bool is_data = starts_with_at(id, 0, "data");
    std::uint64_t effective = declared;
    if (is_data && rf64 && declared == 0xFFFFFFFFu) effective = ds64_data.value_or(remaining);
    if (!is_data && declared > remaining) break;

    if (starts_with_at(id, 0, "fmt ")) {
      auto parsed = parse_fmt(b.subspan(payload, std::min<std::uint64_t>(declared, 256)));
      if (!parsed) return Unexpected(parsed.error());
      format = *parsed;
    } else if (starts_with_at(id, 0, "ds64")) {
      const Bytes8 chunk = b.subspan(payload, std::min<std::uint64_t>(declared, 64));
      ds64_data = chunk.size() >= 16 ? std::optional(u64_at(chunk, 8)) : std::nullopt;
    } else if (is_data && !data_offset) {
      data_offset = payload;
      if (declared != 0) {
        data_length = std::min(effective, remaining);
      } else {
        data_length = empty_data_length(b, rf64, payload);
      }
    }
    if (is_data && effective > remaining) break;
    if (effective > std::numeric_limits<std::uint64_t>::max() - payload - 1) break;
    pos = payload + effective + (effective % 2);
  }

  if (!format || format->channels == 0 || format->rate == 0) return Unexpected(damaged());
  WavLayout layout;
  layout.format = *format;
  const std::uint16_t bits = format->bits;
  if (format->tag == 1) {
    if (bits < 1 || bits > 32) {
      return Unexpected(
          unsupported("WAV format 1 with " + std::to_string(bits) + " bits per sample"));
    }
    layout.bytes_per_sample = (bits + 7u) / 8u;
  } else if (format->tag == 3) {
    if (bits != 32 && bits != 64) {
      return Unexpected(
          unsupported("WAV format 3 with " + std::to_string(bits) + " bits per sample"));
    }
    layout.is_float = true;
    layout.bytes_per_sample = bits / 8u;
  } else {
    // Compressed WAV payloads (ADPCM, MP3 in WAV and the like).
    return Unexpected(unsupported("WAV format " + std::to_string(format->tag)));
  }
  if (!data_offset) return Unexpected(damaged());
  layout.data_offset = *data_offset;
  layout.data_length = data_length;
  return layout;
}

float wav_sample(const std::uint8_t* p, const WavLayout& layout) {
  const Bytes8 b(p, layout.bytes_per_sample);
  if (layout.is_float) {
    if (layout.bytes_per_sample == 4) return std::bit_cast<float>(u32_at(b, 0));
    const double d = std::bit_cast<double>(u64_at(b, 0));
    // Beyond float range counts as not finite; finishing turns it into 0.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return 0;
    return static_cast<float>(d);
  }
  switch (layout.bytes_per_sample) {
    case 1:
      return static_cast<float>((static_cast<int>(b[0]) - 128) / 128.0);
    case 2:
      return static_cast<float>(static_cast<std::int16_t>(u16_at(b, 0)) / 32768.0);
    case 3: {
      const std::uint32_t raw = b[0] | (b[1] << 8) | (b[2] << 16);
      const std::int32_t v = static_cast<std::int32_t>(raw << 8) >> 8;
      return static_cast<float>(v / 8388608.0);
    }
    default:
      return static_cast<float>(static_cast<std::int32_t>(u32_at(b, 0)) / 2147483648.0);
  }
}

std::expected<SoundPcm, SoundImportError> decode_wav(Bytes8 b) {
  auto opened = open_wav(b);
  if (!opened) return Unexpected(opened.error());
  const WavLayout& layout = *opened;
  const std::uint64_t channels = layout.format.channels;
  const std::uint64_t block = channels * layout.bytes_per_sample;
  const std::uint64_t frames = layout.data_length / block;
  // Checked before any sample memory is taken.
  if (frames > kMaxSoundSamples / channels) {
    return Unexpected(SoundImportError{SoundImportError::Kind::too_long, {}});
  }
  if (frames == 0) return Unexpected(SoundImportError{SoundImportError::Kind::no_audio, {}});

  const std::uint64_t kept = std::min<std::uint64_t>(channels, 2);
  std::vector<float> samples;
  try {
    samples.resize(frames * kept);
  } catch (const std::bad_alloc&) {
    return Unexpected(SoundImportError{SoundImportError::Kind::too_long, {}});
  }
  const std::uint8_t* frame = b.data() + layout.data_offset;
  float* out = samples.data();
  for (std::uint64_t f = 0; f < frames; ++f, frame += block) {
    for (std::uint64_t c = 0; c < kept; ++c)
      *out++ = wav_sample(frame + c * layout.bytes_per_sample, layout);
  }
  return finish_sound_pcm(layout.format.rate, static_cast<std::uint32_t>(kept), std::move(samples));
}

}  // namespace

std::expected<SoundPcm, SoundImportError> decode_sound_file(std::span<const std::uint8_t> bytes) {
  switch (sniff_audio_kind(bytes, false)) {
    case AudioKind::wav:
      return decode_wav(skip_id3_tags(bytes));
    case AudioKind::ogg:
      return Unexpected(unsupported("Ogg Vorbis audio"));
    case AudioKind::mpeg:
      return Unexpected(unsupported("MPEG audio"));
    default:
      return Unexpected(SoundImportError{SoundImportError::Kind::not_supported, {}});
  }
}

std::expected<SoundPcm, SoundImportError> finish_sound_pcm(std::uint32_t rate,
                                                           std::uint32_t channels,
                                                           std::vector<float> samples) {
  if (channels != 1 && channels != 2) {
    return Unexpected(unsupported(std::to_string(channels) + " channels"));
  }
  if (rate < 1000 || rate > 384'000) {
    return Unexpected(unsupported("a sample rate of " + std::to_string(rate) + " Hz"));
  }
  if (samples.size() > kMaxSoundSamples) {
    return Unexpected(SoundImportError{SoundImportError::Kind::too_long, {}});
  }
  samples.resize(samples.size() - samples.size() % channels);
  if (samples.empty()) return Unexpected(SoundImportError{SoundImportError::Kind::no_audio, {}});
  for (float& s : samples) {
    if (!std::isfinite(s)) s = 0;
  }
  return SoundPcm{std::move(samples), rate, static_cast<std::uint16_t>(channels)};
}

WaveformPeaks sound_waveform_peaks(const SoundPcm& pcm) {
  const std::size_t channels = std::max<std::size_t>(pcm.channels, 1);
  const std::size_t block = kPeakBlockFrames * channels;
  WaveformPeaks peaks;
  const std::size_t blocks = (pcm.samples.size() + block - 1) / block;
  peaks.mins.reserve(blocks);
  peaks.maxs.reserve(blocks);
  for (std::size_t start = 0; start < pcm.samples.size(); start += block) {
    const std::size_t end = std::min(pcm.samples.size(), start + block);
    float lo = 0;
    float hi = 0;
    for (std::size_t i = start; i < end; ++i) {
      const float s = pcm.samples[i];  // comparisons skip NaN
      if (s < lo) lo = s;
      if (s > hi) hi = s;
    }
    peaks.mins.push_back(lo);
    peaks.maxs.push_back(hi);
  }
  peaks.frames = pcm.samples.size() / channels;
  return peaks;
}

std::optional<SoundFormat> sound_format_of_bytes(std::span<const std::uint8_t> bytes) {
  switch (sniff_audio_kind(bytes, false)) {
    case AudioKind::wav:
      return SoundFormat::wav;
    case AudioKind::ogg:
      return SoundFormat::ogg;
    case AudioKind::mpeg:
      return SoundFormat::mp3;
    default:
      return std::nullopt;
  }
}

std::string sound_import_error_text(const SoundImportError& error) {
  switch (error.kind) {
    case SoundImportError::Kind::not_supported:
      return "not a WAV, Ogg Vorbis or MP3 sound";
    case SoundImportError::Kind::damaged:
      return "a damaged or unsupported sound file";
    case SoundImportError::Kind::unsupported_feature:
      return "sounds with " + error.detail + " are not supported yet";
    case SoundImportError::Kind::too_long:
      return "the sound is too long (the limit is " + std::to_string(kMaxSoundSamples) +
             " samples, about 12 minutes of stereo)";
    case SoundImportError::Kind::no_audio:
      return "the file holds no audio";
  }
  return "a damaged or unsupported sound file";
}

}  // namespace kestrova
