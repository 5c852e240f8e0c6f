#pragma once
// RIFF/RF64/BW64 WAVE headers: the fmt, ds64, bext, iXML and data chunks.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>

#include "libs/audio/opened_track.hpp"

namespace kestrova {

struct WavInfo {
  AudioStreamInfo stream;
  PcmLayout layout;
  std::uint64_t data_offset = 0;
  std::uint64_t data_length = 0;
};

// The header of a WAV file: integer or float PCM gives `info`; any other
// format tag leaves it absent and names the tag in `other_format`.
struct WavHeader {
  std::optional<WavInfo> info;
  std::optional<BextInfo> bext;
  std::uint16_t other_format = 0;
};

std::expected<WavHeader, AudioError> wav_open(const ByteSource& source);
OpenOutcome wav_track_open(const ByteSource& source);

// A fixed-width bext field as text: up to the first NUL, invalid UTF-8
// replaced, trailing white space removed.
std::string bext_text_field(std::span<const std::uint8_t> field);

// WAVEFORMATEXTENSIBLE_CHANNEL_MASK=0x.. from a Vorbis comment block.
std::optional<std::uint32_t> vorbis_comment_channel_mask(std::span<const std::uint8_t> block);

// The BWF time reference of an iXML chunk, when it holds a readable one.
std::optional<std::uint64_t> ixml_time_reference(std::span<const std::uint8_t> payload);

}  // namespace kestrova
