#pragma once
// Small rules the WAV and AIFF readers share: channel masks, integer sample
// formats, the iXML number fields and the fixed reader errors.

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

#include "libs/audio/audio_error.hpp"
#include "libs/audio/audio_types.hpp"

namespace kestrova {

class XmlElement;

struct WavFormatRecord {
  std::uint16_t channels = 0;
  std::optional<std::uint32_t> declared_mask;  // from a WAVE_FORMAT_EXTENSIBLE header
  bool ambisonic = false;
};

ChannelLayout wav_channel_mask(const WavFormatRecord& format);

struct IntSampleFormat {
  PcmFormat format;
  std::uint64_t bytes_per_sample = 0;
  SourceFormat source_format = SourceFormat::Int16;
};

std::expected<IntSampleFormat, AudioError> aiff_sample_format(std::uint16_t bits, bool big_endian);

// The value of the one child element `name` of `parent` whose text is a
// 32-bit decimal: absent when there is none; `invalid` marks anything else.
struct XmlU32 {
  std::optional<std::uint32_t> value;
  bool invalid = false;
};
XmlU32 xml_child_u32(const XmlElement& parent, std::string_view name);

AudioError wav_no_data_chunk_error();
AudioError invalid_sample_rate_error();

}  // namespace kestrova
