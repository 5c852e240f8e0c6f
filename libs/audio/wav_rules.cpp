#include "libs/audio/wav_rules.hpp"

#include <bit>
#include <string>

#include "base/text_clean.hpp"
#include "libs/xml/xml_tree.hpp"

namespace kestrova {

ChannelLayout wav_channel_mask(const WavFormatRecord& format) {
  if (format.ambisonic) return {0, format.channels};
  if (format.declared_mask) {
    const std::uint32_t mask = *format.declared_mask;
    if (mask != 0 && mask < 0x40000 && std::popcount(mask) == format.channels) {
      return {mask, format.channels};
    }
    return {0, format.channels};
  }
  return default_channel_mask(format.channels);
}

std::expected<IntSampleFormat, AudioError> aiff_sample_format(std::uint16_t bits, bool big_endian) {
  if (bits < 1 || bits > 32) {
    return std::unexpected(audio_unsupported("AIFF sample size " + std::to_string(bits)));
  }
  IntSampleFormat out;
  out.bytes_per_sample = (bits + 7u) / 8u;
  out.format =
      PcmFormat{static_cast<std::uint16_t>(out.bytes_per_sample * 8), false, big_endian, true};
  out.source_format = int_source_format(bits);
  return out;
}

XmlU32 xml_child_u32(const XmlElement& parent, std::string_view name) {
  const XmlElement* found = nullptr;
  for (const XmlNode& node : parent.children()) {
    const XmlElement* element = node.as_element();
    if (!element || element->name() != name) continue;
    if (found) return {std::nullopt, true};
    found = element;
  }
  if (!found) return {};
  for (const XmlNode& child : found->children()) {
    if (child.is_element()) return {std::nullopt, true};
  }
  const XmlText text = xml_element_text(*found);
  const std::string_view digits = trim_unicode_space(text.view());
  if (digits.empty()) return {std::nullopt, true};
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return {std::nullopt, true};
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > 0xFFFFFFFFull) return {std::nullopt, true};
  }
  return {static_cast<std::uint32_t>(value), false};
}

AudioError wav_no_data_chunk_error() {
  return audio_malformed("WAV has no data chunk");
}

AudioError invalid_sample_rate_error() {
  return audio_malformed("invalid sample rate");
}

}  // namespace kestrova
