#pragma once
// A whole sound file in memory into planar float samples, under a sample
// budget that is checked before any sample memory is taken.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string_view>

#include "libs/audio/audio_error.hpp"
#include "libs/audio/audio_types.hpp"

namespace kestrova {

struct DecodeOptions {
  std::optional<std::uint64_t> track;
  std::uint64_t max_samples = ~std::uint64_t{0};  // all channels together; all ones: no limit
};

struct DecodedAudio {
  AudioStreamInfo info;
  ChannelBuffers channels;
  std::uint32_t sample_rate = 0;
};

std::expected<DecodedAudio, AudioError> decode_audio_file(std::span<const std::uint8_t> bytes,
                                                          std::optional<std::string_view> extension,
                                                          const DecodeOptions& options);

}  // namespace kestrova
