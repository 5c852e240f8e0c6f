#include "doc/sound_analysis.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>

#include "doc/sound_decode.hpp"

namespace kestrova {
namespace {

using M = MouthCode;

TEST(SoundAnalysis, FftEqualsDirectDft) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> dist(-1, 1);
  std::array<float, 512> re{};
  std::array<float, 512> im{};
  for (float& v : re)
    v = dist(rng);
  const std::array<float, 512> input = re;
  lip_sync_fft(re, im);
  for (int k = 0; k < 512; k += 13) {
    std::complex<double> sum = 0;
    for (int n = 0; n < 512; ++n)
      sum += static_cast<double>(input[n]) * std::polar(1.0, -2 * std::numbers::pi * k * n / 512.0);
    EXPECT_NEAR(re[k], sum.real(), 1e-3) << k;
    EXPECT_NEAR(im[k], sum.imag(), 1e-3) << k;
  }
}

SoundPcm mono(std::uint32_t rate, std::vector<float> samples) {
  return SoundPcm{std::move(samples), rate, 1};
}

TEST(SoundAnalysis, LoudnessPerFrame) {
  // One second at 2,400 Hz: frame i of 24 has amplitude (i + 1) / 24.
  std::vector<float> s(2'400);
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<float>(i / 100 + 1) / 24.0f;
  const SoundPcm pcm = mono(2'400, s);
  const auto one = audio_frame_loudness(pcm, {2'400, 24, 0, 24}, LoudnessChannel::Both);
  ASSERT_EQ(one.size(), 24u);
  for (std::size_t i = 0; i < 24; ++i)
    EXPECT_FLOAT_EQ(one[i], static_cast<float>(i + 1) / 24.0f);

  // Played for three seconds the pattern repeats; past the play length is silence.
  const auto three = audio_frame_loudness(pcm, {7'200, 24, 0, 80}, LoudnessChannel::Both);
  ASSERT_EQ(three.size(), 80u);
  for (std::size_t i = 0; i < 72; ++i)
    EXPECT_EQ(three[i], one[i % 24]) << i;
  for (std::size_t i = 72; i < 80; ++i)
    EXPECT_EQ(three[i], 0.0f) << i;

  EXPECT_TRUE(audio_frame_loudness(pcm, {2'400, 24, 0, 0}, LoudnessChannel::Both).empty());
  EXPECT_EQ(audio_frame_loudness(pcm, {2'400, 24, 0, 150'000}, LoudnessChannel::Both).size(),
            100'000u);
  for (float fps : {0.0f, -5.0f, std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_EQ(audio_frame_loudness(pcm, {2'400, fps, 0, 24}, LoudnessChannel::Both), one) << fps;
  }

  // Stereo channel modes.
  const SoundPcm stereo{{0.6f, 0.8f, 0.6f, 0.8f}, 48, 2};
  const LoudnessSpan span{2, 24, 0, 1};
  EXPECT_FLOAT_EQ(audio_frame_loudness(stereo, span, LoudnessChannel::Left)[0], 0.6f);
  EXPECT_FLOAT_EQ(audio_frame_loudness(stereo, span, LoudnessChannel::Right)[0], 0.8f);
  EXPECT_FLOAT_EQ(audio_frame_loudness(stereo, span, LoudnessChannel::Both)[0], std::sqrt(0.5f));
}

TEST(SoundAnalysis, NormaliseGateAndSmooth) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(normalize_to_peak(std::vector<float>{0.5f, 2.0f, nan, -1.0f}),
            (std::vector<float>{0.25f, 1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(normalize_to_peak(std::vector<float>{0, 1e-10f}), (std::vector<float>{0, 0}));
  EXPECT_EQ(gate_and_smooth(std::vector<float>{0.75f, 0.5f, 0.2f, 1.0f}, 0.5f, 0),
            (std::vector<float>{0.5f, 0.0f, 0.0f, 1.0f}));
  // A smoothing of 100 averages 24 frames either side.
  std::vector<float> spike(60, 0.0f);
  spike[30] = 1.0f;
  const auto smooth = gate_and_smooth(spike, 0, 100);
  EXPECT_FLOAT_EQ(smooth[30], 1.0f / 49.0f);
  EXPECT_FLOAT_EQ(smooth[54], 1.0f / 30.0f);  // frames 30 to 59
  EXPECT_FLOAT_EQ(smooth[6], 1.0f / 31.0f);   // frames 0 to 30
  EXPECT_EQ(smooth[5], 0.0f);
  EXPECT_FLOAT_EQ(smooth[0], 0.0f);
}

// Band-limited noise: a sum of sines between `low` and `high` hertz.
std::vector<float> noise(std::uint32_t rate, double seconds, double low, double high, float gain) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> freq(low, high);
  std::uniform_real_distribution<double> phase(0, 2 * std::numbers::pi);
  std::vector<std::pair<double, double>> partials;
  for (int i = 0; i < 40; ++i)
    partials.emplace_back(freq(rng), phase(rng));
  std::vector<float> out(static_cast<std::size_t>(rate * seconds));
  for (std::size_t n = 0; n < out.size(); ++n) {
    double v = 0;
    for (const auto& [f, p] : partials)
      v += std::sin(2 * std::numbers::pi * f * static_cast<double>(n) / rate + p);
    out[n] = static_cast<float>(v / 40.0) * gain;
  }
  return out;
}

TEST(SoundAnalysis, LipSyncShapes) {
  // Loud hiss, then a quiet hum: wide, then closed.
  constexpr std::uint32_t kRate = 24'000;
  std::vector<float> s = noise(kRate, 1.0, 2'000, 3'000, 0.9f);
  for (std::size_t n = 0; n < kRate; ++n)
    s.push_back(0.01f * static_cast<float>(std::sin(2 * std::numbers::pi * 300.0 * n / kRate)));
  const SoundPcm pcm = mono(kRate, s);
  const auto codes = audio_loudness_frames(pcm, {s.size(), 24, 0, 48}, {0, 0});
  ASSERT_EQ(codes.size(), 48u);
  for (std::size_t m = 2; m < 22; ++m)
    EXPECT_EQ(codes[m], M::Wide) << m;
  for (std::size_t m = 26; m < 46; ++m)
    EXPECT_EQ(codes[m], M::Closed) << m;

  // Silence everywhere: rest everywhere.
  const SoundPcm silent = mono(kRate, std::vector<float>(kRate, 0.0f));
  EXPECT_EQ(audio_loudness_frames(silent, {kRate, 24, 0, 24}, {0, 3}),
            std::vector<MouthCode>(24, M::Rest));
}

TEST(SoundAnalysis, PausesBecomeClosedOrRest) {
  // 1,000 samples per frame at 24 fps: hiss, a pause of 3 or 4 frames, hiss;
  // silence before and after.
  constexpr std::uint32_t kRate = 24'000;
  const std::vector<float> hiss = noise(kRate, 0.5, 2'000, 3'000, 0.9f);
  for (std::size_t pause : {3u, 4u}) {
    std::vector<float> s(2'000, 0.0f);
    s.insert(s.end(), hiss.begin(), hiss.begin() + 8'000);
    s.insert(s.end(), pause * 1'000, 0.0f);
    s.insert(s.end(), hiss.begin(), hiss.begin() + 8'000);
    s.insert(s.end(), 2'000, 0.0f);
    const SoundPcm pcm = mono(kRate, s);
    const auto codes = audio_loudness_frames(
        pcm, {s.size(), 24, 0, static_cast<std::uint32_t>(s.size() / 1'000)}, {0, 0});
    EXPECT_EQ(codes.front(), M::Rest);
    EXPECT_EQ(codes.back(), M::Rest);
    EXPECT_EQ(codes[5], M::Wide);
    EXPECT_EQ(codes[10 + pause / 2], pause == 3 ? M::Closed : M::Rest) << pause;
  }
}

TEST(SoundAnalysis, HoldMergesShortRuns) {
  struct Case {
    std::vector<MouthCode> in;
    std::uint32_t hold;
    std::vector<MouthCode> expected;
  };
  const Case cases[] = {
      {{M::Open, M::Open, M::Open, M::Round, M::Open, M::Open, M::Open},
       3,
       std::vector<MouthCode>(7, M::Open)},
      // Short runs at the start look ahead; a merged run passes its new shape on.
      {{M::Open, M::Open, M::Round, M::Open, M::Open}, 3, std::vector<MouthCode>(5, M::Round)},
      {{M::Open, M::Round, M::Open}, 1, {M::Open, M::Round, M::Open}},
      {{M::Closed, M::Round, M::Wide, M::Wide, M::Wide},
       3,
       {M::Closed, M::Wide, M::Wide, M::Wide, M::Wide}},
      {{M::Round, M::Closed, M::Closed}, 3, {M::Round, M::Closed, M::Closed}},
  };
  for (const Case& c : cases) {
    std::vector<MouthCode> codes = c.in;
    hold_mouth_shapes(codes, c.hold);
    EXPECT_EQ(codes, c.expected);
  }
  // A hold of 50 acts as 12: an 11-frame run merges, a 12-frame run stays.
  for (std::size_t run : {11u, 12u}) {
    std::vector<MouthCode> codes(13, M::Open);
    codes.insert(codes.end(), run, M::Round);
    hold_mouth_shapes(codes, 50);
    EXPECT_EQ(codes.back(), run == 11 ? M::Open : M::Round) << run;
  }
}

TEST(SoundAnalysis, EncodeAudioBytes) {
  const std::vector<float> ten{0.5f, -0.5f, 0.25f, 0.5f, -0.5f, 0.25f, 0.5f, -0.5f, 0.25f, 0.9f};
  const auto wav = encode_audio_bytes(8'000, 3, ten, 0);
  ASSERT_FALSE(wav.empty());
  EXPECT_EQ(wav.size(), 104u + 3 * 3 * 2);
  EXPECT_TRUE(encode_audio_bytes(8'000, 0, ten, 0).empty());
}

}  // namespace
}  // namespace kestrova
