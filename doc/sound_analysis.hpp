#pragma once
// Analyses of a decoded sound for the audio-driven keys and Auto Lip-Sync:
// per-movie-frame loudness, its normalisation and gating, and one mouth
// shape per frame from a short spectrum around it.

#include <cstdint>
#include <span>
#include <vector>

namespace kestrova {

struct SoundPcm;

struct LoudnessSpan {
  std::uint64_t play_frames = 0;  // beyond: silence; inside: the sound repeats
  float fps = 24;                 // not positive and finite: 24
  std::uint32_t first_frame = 0;
  std::uint32_t frame_count = 0;  // at most kMaxAnalysedFrames are analysed
};

struct LipSyncOptions {
  float threshold = 0;  // share of the loudest frame, 0..0.99
  std::uint32_t hold = 0;
};

enum class MouthCode : std::uint8_t { Rest, Open, Wide, Round, Closed };

inline constexpr std::uint32_t kMaxAnalysedFrames = 100'000;
// One analysis reads about this many sample frames, however long the span.
inline constexpr std::uint64_t kLoudnessReadBudget = 100'663'296;

enum class LoudnessChannel : std::uint8_t { Both, Left, Right };

std::vector<float> audio_frame_loudness(const SoundPcm& pcm, const LoudnessSpan& span,
                                        LoudnessChannel channel);
std::vector<float> normalize_to_peak(std::span<const float> values);
std::vector<float> gate_and_smooth(std::span<const float> values, float threshold,
                                   std::uint32_t smoothing);
std::vector<MouthCode> audio_loudness_frames(const SoundPcm& pcm, const LoudnessSpan& span,
                                             const LipSyncOptions& options);

// Runs shorter than `hold` frames (at most 12) take a neighbour's shape;
// closed runs never change.
void hold_mouth_shapes(std::vector<MouthCode>& codes, std::uint32_t hold);

// The 512-point spectrum the classifier uses: an in-place radix-2 complex
// FFT with the twiddles of the classifier's tables.
void lip_sync_fft(std::span<float, 512> re, std::span<float, 512> im);

// A WAV file of interleaved samples (format 0: 16-bit, 1: 24-bit, 2: float),
// or nothing when it cannot be written.
std::vector<std::uint8_t> encode_audio_bytes(std::uint32_t sample_rate, std::uint16_t channels,
                                             std::span<const float> samples,
                                             std::uint8_t sample_format);

}  // namespace kestrova
