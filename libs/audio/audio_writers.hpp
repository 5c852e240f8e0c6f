#pragma once
// Headers of the sound files the program writes, sized for a known frame
// count: WAV (plain, extensible, RF64 above 4 GiB) and AIFF / AIFF-C float.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <vector>

#include "libs/audio/audio_error.hpp"
#include "libs/audio/audio_types.hpp"

namespace kestrova {

enum class AiffSampleFormat : std::uint8_t { Int16, Int24, Int32, Float32 };
enum class WavSampleFormat : std::uint8_t { Int16, Int24, Float32 };

std::uint32_t aiff_bytes_per_sample(AiffSampleFormat format);

std::expected<void, AudioError> audio_writer_params_check(std::uint64_t channels,
                                                          std::uint32_t sample_rate);

struct WavHeaderParams {
  std::uint64_t channels = 0;
  std::uint32_t sample_rate = 0;
  std::uint16_t bits = 16;
  bool is_float = false;
  const BextInfo* bext = nullptr;
  std::optional<std::uint32_t> channel_mask;
  std::uint64_t frames = 0;
  bool force_rf64 = false;
};

std::expected<std::vector<std::uint8_t>, AudioError> wav_write(const WavHeaderParams& params);

std::expected<std::vector<std::uint8_t>, AudioError> aiff_write(std::uint64_t channels,
                                                                std::uint32_t sample_rate,
                                                                AiffSampleFormat format,
                                                                std::uint64_t frames);

// Appends little-endian 16-bit, 24-bit or float samples; non-finite samples
// count as 0.
void pcm_f32_to_bytes(std::vector<std::uint8_t>& out, std::span<const float> samples,
                      WavSampleFormat format);

// The size errors shared by the WAV header and the stream encoder.
AudioError err_block_size_overflow();
AudioError err_data_size_overflow();
AudioError err_wav_byte_rate_overflow();
AudioError err_wav_size_overflow();

}  // namespace kestrova
