#pragma once
// Streaming WAV and AIFF writers: a provisional header at begin, frames
// appended in between, the final header written over it at finish.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <vector>

#include "libs/audio/audio_writers.hpp"
#include "libs/audio/pcm_encode.hpp"

namespace kestrova {

// Sample formats by index: 16-, 24- and 32-bit integers, 32-bit float.
enum class PcmSampleFormat : std::uint8_t { Int16, Int24, Int32, Float32 };

struct PcmAudio {
  ChannelBuffers channels;
  std::uint32_t sample_rate = 0;
};

struct WavStreamOptions {
  std::optional<std::uint32_t> channel_mask;
  std::optional<BextInfo> bext;
  bool force_rf64 = false;
};

struct PcmStreamWriter {
  ByteCursor cursor;
  std::uint64_t channels = 0;
  std::uint32_t sample_rate = 0;
  PcmSampleFormat format = PcmSampleFormat::Int16;
  std::vector<PcmQuantizer> dither;
  std::uint64_t header_offset = 0;
  std::uint64_t frames_written = 0;
  bool failed = false;  // a write failed: the output is incomplete
};

struct WavStreamWriter : PcmStreamWriter {
  WavStreamOptions options;
};

struct AiffStreamWriter : PcmStreamWriter {};

// The starting dither state of channel `index`, never 0.
std::uint64_t dither_seed(std::uint64_t index);

std::expected<WavStreamWriter, AudioError> wav_stream_begin(ByteCursor cursor,
                                                            std::uint64_t channels,
                                                            std::uint32_t sample_rate,
                                                            PcmSampleFormat format, bool dither,
                                                            WavStreamOptions options);
std::expected<AiffStreamWriter, AudioError> aiff_stream_begin(ByteCursor cursor,
                                                              std::uint64_t channels,
                                                              std::uint32_t sample_rate,
                                                              PcmSampleFormat format, bool dither);

// Appends `frames` frames of the planar channels; the header that many
// frames need is tested first, so a size limit fails before any sample.
std::expected<void, AudioError> wav_stream_write(WavStreamWriter& writer,
                                                 std::span<const std::vector<float>> channels,
                                                 std::uint64_t frames);
std::expected<void, AudioError> aiff_stream_write(AiffStreamWriter& writer,
                                                  std::span<const std::vector<float>> channels,
                                                  std::uint64_t frames);

std::expected<ByteCursor, AudioError> wav_stream_finish(WavStreamWriter writer);
std::expected<ByteCursor, AudioError> aiff_stream_finish(AiffStreamWriter writer);

PcmAudio deinterleave_samples(std::uint32_t sample_rate, std::uint16_t channels,
                              std::span<const float> samples);

}  // namespace kestrova
