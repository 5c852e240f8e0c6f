// The sound analyses: per-frame loudness of a 2^26-sample sound over 100,000
// frames and over ten minutes at 24 fps, and Auto Lip-Sync over ten minutes
// (14,400 voiced frames, one 512-point FFT each).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "doc/sound_analysis.hpp"
#include "doc/sound_decode.hpp"

namespace kestrova {
namespace {

constexpr std::uint32_t kRate = 48'000;

const SoundPcm& long_sound() {
  static const SoundPcm pcm = [] {
    SoundPcm p;
    p.rate = kRate;
    p.channels = 2;
    p.samples.resize(kMaxSoundSamples);
    std::uint32_t s = 1;
    for (std::size_t i = 0; i < p.samples.size(); ++i) {
      s = s * 1664525u + 1013904223u;
      const float envelope =
          0.5f + 0.5f * static_cast<float>(std::sin(static_cast<double>(i) * 1e-5));
      p.samples[i] = envelope * static_cast<float>(static_cast<std::int32_t>(s)) * 0x1p-32f;
    }
    return p;
  }();
  return pcm;
}

void BM_LoudnessManyFrames(benchmark::State& state) {
  const SoundPcm& pcm = long_sound();
  const LoudnessSpan span{pcm.samples.size() / 2, 24, 0, 100'000};
  for (auto _ : state)
    benchmark::DoNotOptimize(audio_frame_loudness(pcm, span, LoudnessChannel::Both).data());
  state.counters["us_per_frame"] =
      benchmark::Counter(100'000.0 * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoudnessManyFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoudnessTenMinutes(benchmark::State& state) {
  const SoundPcm& pcm = long_sound();
  const LoudnessSpan span{pcm.samples.size() / 2, 24, 0, 14'400};
  for (auto _ : state)
    benchmark::DoNotOptimize(audio_frame_loudness(pcm, span, LoudnessChannel::Both).data());
}
BENCHMARK(BM_LoudnessTenMinutes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LipSyncTenMinutes(benchmark::State& state) {
  const SoundPcm& pcm = long_sound();
  const LoudnessSpan span{pcm.samples.size() / 2, 24, 0, 14'400};
  for (auto _ : state)
    benchmark::DoNotOptimize(audio_loudness_frames(pcm, span, {0, 3}).data());
  state.counters["us_per_frame"] =
      benchmark::Counter(14'400.0 * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LipSyncTenMinutes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kestrova
