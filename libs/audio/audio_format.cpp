#include "libs/audio/audio_format.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace kestrova {

namespace {

using Bytes = std::span<const std::uint8_t>;

bool tag_at(Bytes b, std::size_t at, std::string_view tag) {
  return b.size() >= at + tag.size() && std::memcmp(b.data() + at, tag.data(), tag.size()) == 0;
}

AudioFormat brand_format(Bytes b) {
  if (b.size() < 12) return AudioFormat::Mp4;
  return tag_at(b, 8, std::string_view("qt  ", 4)) ? AudioFormat::Mov : AudioFormat::Mp4;
}

AudioFormat sniff_magic(Bytes b) {
  if (b[0] == 0x1A && b[1] == 0x45 && b[2] == 0xDF && b[3] == 0xA3) {
    const std::size_t end = std::min<std::size_t>(b.size(), 64);
    for (std::size_t at = 1; at + 4 <= end; ++at) {
      if (tag_at(b, at, "webm")) return AudioFormat::Webm;
    }
    return AudioFormat::Matroska;
  }
  if (tag_at(b, 0, "OggS")) return AudioFormat::Ogg;
  if (tag_at(b, 0, "caff")) return AudioFormat::Caf;
  if (tag_at(b, 0, "fLaC")) return AudioFormat::Flac;
  return AudioFormat::Unknown;
}

AudioFormat sniff_frames(Bytes b) {
  if (b[0] == 0x0B && b[1] == 0x77) return AudioFormat::Ac3;
  if (b[0] == 0xFF && b[1] >= 0xE0) {
    if ((b[1] & 0x06) != 0) return AudioFormat::Mpeg;
    return b[1] >= 0xF0 ? AudioFormat::Adts : AudioFormat::Unknown;
  }
  return AudioFormat::Unknown;
}

struct Extension {
  std::string_view text;
  AudioFormat format;
};

constexpr std::array<Extension, 27> kExtensions = {{
    {"wav", AudioFormat::Wav},      {"bwf", AudioFormat::Wav},      {"wave", AudioFormat::Wav},
    {"rf64", AudioFormat::Wav},     {"aif", AudioFormat::Aiff},     {"aiff", AudioFormat::Aiff},
    {"aifc", AudioFormat::Aiff},    {"flac", AudioFormat::Flac},    {"m4a", AudioFormat::Mp4},
    {"m4b", AudioFormat::Mp4},      {"mp4", AudioFormat::Mp4},      {"mov", AudioFormat::Mov},
    {"mkv", AudioFormat::Matroska}, {"mka", AudioFormat::Matroska}, {"webm", AudioFormat::Webm},
    {"ogg", AudioFormat::Ogg},      {"oga", AudioFormat::Ogg},      {"opus", AudioFormat::Ogg},
    {"caf", AudioFormat::Caf},      {"aac", AudioFormat::Adts},     {"adts", AudioFormat::Adts},
    {"mp3", AudioFormat::Mpeg},     {"mp2", AudioFormat::Mpeg},     {"mp1", AudioFormat::Mpeg},
    {"mpa", AudioFormat::Mpeg},     {"ac3", AudioFormat::Ac3},      {"ec3", AudioFormat::Ac3},
}};

}  // namespace

std::uint64_t id3v2_tag_length(std::span<const std::uint8_t> b) {
  std::uint64_t size = 0;
  for (std::size_t i = 6; i < 10; ++i)
    size = (size << 7) | (b[i] & 0x7F);
  const bool footer = b[3] == 4 && (b[5] & 0x10) != 0;
  return 10 + size + (footer ? 10 : 0);
}

AudioFormat sniff_audio_format(std::span<const std::uint8_t> b, bool nested) {
  if (b.size() < 4) return AudioFormat::Unknown;
  const bool riff = tag_at(b, 0, "RIFF") || tag_at(b, 0, "RF64") || tag_at(b, 0, "BW64");
  if (riff && b.size() >= 12 && tag_at(b, 8, "WAVE")) return AudioFormat::Wav;
  if (!riff && tag_at(b, 0, "FORM") && b.size() >= 12) {
    if (tag_at(b, 8, "AIFF") || tag_at(b, 8, "AIFC")) return AudioFormat::Aiff;
    if (tag_at(b, 4, "ftyp")) return brand_format(b);
    return AudioFormat::Unknown;
  }
  if (const AudioFormat magic = sniff_magic(b); magic != AudioFormat::Unknown) return magic;
  if (b.size() >= 8) {
    if (tag_at(b, 4, "ftyp")) return brand_format(b);
    if (tag_at(b, 0, "ID3") && b.size() >= 10) {
      if (nested) return AudioFormat::Mpeg;
      const std::uint64_t tag = id3v2_tag_length(b);
      if (b.size() < tag) return AudioFormat::Mpeg;
      const AudioFormat after = sniff_audio_format(b.subspan(tag), true);
      return after == AudioFormat::Unknown ? AudioFormat::Mpeg : after;
    }
  }
  return sniff_frames(b);
}

AudioFormat audio_format_from_path(std::span<const std::uint8_t> head,
                                   std::optional<std::string_view> extension) {
  const AudioFormat sniffed = sniff_audio_format(head, false);
  if (sniffed != AudioFormat::Unknown || !extension) return sniffed;
  std::string_view ext = *extension;
  while (!ext.empty() && ext.front() == '.')
    ext.remove_prefix(1);
  if (ext.size() != 3 && ext.size() != 4) return AudioFormat::Unknown;
  std::string lower(ext);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const Extension& e : kExtensions) {
    if (e.text == lower) return e.format;
  }
  if (lower == "eac3") return AudioFormat::Ac3;
  return AudioFormat::Unknown;
}

}  // namespace kestrova
