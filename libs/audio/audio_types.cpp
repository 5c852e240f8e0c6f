#include "libs/audio/audio_types.hpp"

#include <array>
#include <bit>

namespace kestrova {

std::string_view codec_kind_name(CodecKind kind) {
  static constexpr std::array<std::string_view, 29> kNames = {
      "PCM",    "ADPCM",  "A-law", "µ-law", "FLAC",   "ALAC",   "AAC",         "HE-AAC",
      "MP1",    "MP2",    "MP3",   "AC-3",  "E-AC-3", "Opus",   "Vorbis",      "Speex",
      "H.264",  "HEVC",   "AV1",   "VP8",   "VP9",    "ProRes", "Motion JPEG", "MPEG-2",
      "MPEG-4", "Theora", "DNxHD", "APV",   "unknown"};
  const auto i = static_cast<std::size_t>(kind);
  return i < kNames.size() ? kNames[i] : kNames.back();
}

SourceFormat int_source_format(std::uint32_t bits) {
  if (bits <= 8) return SourceFormat::Int8;
  if (bits <= 16) return SourceFormat::Int16;
  if (bits <= 24) return SourceFormat::Int24;
  return SourceFormat::Int32;
}

std::string_view audio_format_name(AudioFormat format) {
  switch (format) {
    case AudioFormat::Wav:
      return "WAV";
    case AudioFormat::Aiff:
      return "AIFF";
    case AudioFormat::Flac:
      return "FLAC";
    case AudioFormat::Mp4:
      return "MP4";
    case AudioFormat::Mov:
      return "QuickTime";
    case AudioFormat::Matroska:
      return "Matroska";
    case AudioFormat::Webm:
      return "WebM";
    case AudioFormat::Ogg:
      return "Ogg";
    case AudioFormat::Caf:
      return "CAF";
    case AudioFormat::Adts:
      return "ADTS";
    case AudioFormat::Mpeg:
      return "MPEG";
    case AudioFormat::Ac3:
      return "AC-3";
    case AudioFormat::Unknown:
      break;
  }
  return "unknown";
}

ChannelLayout default_channel_mask(std::uint16_t channels) {
  static constexpr std::array<std::uint32_t, 9> kMasks = {0,    0x4,  0x3,   0x7,  0x33,
                                                          0x37, 0x3F, 0x13F, 0x63F};
  std::uint32_t mask = 0;
  if (channels < kMasks.size()) mask = kMasks[channels];
  if (channels == 12) mask = 0x2D63F;
  if (mask == 0) return {0, channels};
  return {mask, static_cast<std::uint16_t>(std::popcount(mask))};
}

}  // namespace kestrova
