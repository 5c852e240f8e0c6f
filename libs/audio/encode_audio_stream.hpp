#pragma once
// Planar float samples into a complete WAV or AIFF file in memory, sized
// exactly before anything is written.

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>
#include <vector>

#include "libs/audio/audio_error.hpp"
#include "libs/audio/audio_types.hpp"

namespace kestrova {

enum class EncodeFormat : std::uint8_t { Wav, Aiff, Flac, Aac, Alac, Mp3, Ac3, Eac3, Ogg };

std::string_view encode_format_name(EncodeFormat format);

struct PcmBuffer {
  ChannelBuffers channels;
  std::uint32_t sample_rate = 0;
};

struct ChannelLayoutSetting {
  std::uint32_t mask = 0;
  std::uint16_t channels = 0;
};

struct EncodeSettings {
  std::optional<BextInfo> bext;
  std::optional<ChannelLayoutSetting> channel_layout;
  bool dither = false;
  bool force_rf64 = false;
  std::uint8_t sample_format = 0;  // 16-, 24-, 32-bit integer, 32-bit float
  EncodeFormat format = EncodeFormat::Wav;
};

std::expected<std::vector<std::uint8_t>, AudioError> encode_audio_stream(
    const PcmBuffer& buffer, const EncodeSettings& settings);

}  // namespace kestrova
