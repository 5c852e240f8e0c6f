#include "doc/sound_envelope.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace kestrova {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr float kInff = std::numeric_limits<float>::infinity();

SoundEffect preset(SoundEffectKind kind) {
  return SoundEffect{kind, {}};
}

SoundEffect custom(std::vector<EnvelopePoint> points) {
  return SoundEffect{SoundEffectKind::custom, std::move(points)};
}

TEST(SoundEnvelope, PresetsInSeconds) {
  using K = SoundEffectKind;
  struct Case {
    SoundEffectKind kind;
    double duration;
    std::vector<EnvelopePoint> expected;
  };
  const Case cases[] = {
      {K::none, 2.5, {}},
      {K::left_channel, 2.5, {{0, 1, 0}}},
      {K::left_channel, kNaN, {{0, 1, 0}}},
      {K::right_channel, 100, {{0, 0, 1}}},
      {K::fade_left_to_right, 3, {{0, 1, 0}, {3, 0, 1}}},
      {K::fade_right_to_left, 3, {{0, 0, 1}, {3, 1, 0}}},
      {K::fade_in, 2.5, {{0, 0, 0}, {2.5, 1, 1}}},
      {K::fade_in, 100'000, {{0, 0, 0}, {86'400, 1, 1}}},
      {K::fade_in, kNaN, {{0, 0, 0}, {0, 1, 1}}},
      {K::fade_in, kInf, {{0, 0, 0}, {0, 1, 1}}},
      {K::fade_in, -4, {{0, 0, 0}, {0, 1, 1}}},
      {K::fade_out, 1, {{0, 1, 1}, {1, 0, 0}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frame_sound_envelope(preset(c.kind), c.duration), c.expected)
        << sound_effect_name(c.kind) << " " << c.duration;
  }
}

TEST(SoundEnvelope, SanitizedPointsAreHeldSortedAndCut) {
  struct Case {
    const char* what;
    std::vector<EnvelopePoint> in;
    std::vector<EnvelopePoint> expected;
  };
  const Case cases[] = {
      {"empty", {}, {}},
      {"times held", {{-5, 1, 1}, {100'000, 1, 1}}, {{0, 1, 1}, {86'400, 1, 1}}},
      {"non-finite times are 0",
       {{3, 1, 1}, {kNaN, 0.5f, 0.5f}, {kInf, 1, 1}, {-kInf, 1, 1}},
       {{0, 0.5f, 0.5f}, {0, 1, 1}, {0, 1, 1}, {3, 1, 1}}},
      {"levels held", {{0, 1.5f, -0.5f}}, {{0, 1, 0}}},
      {"non-finite levels are 0, not 1",
       {{0, kNaNf, kInff}, {1, -kInff, 0.25f}},
       {{0, 0, 0}, {1, 0, 0.25f}}},
      {"equal times keep their order",
       {{2, 0.1f, 0}, {1, 1, 1}, {2, 0.2f, 0}},
       {{1, 1, 1}, {2, 0.1f, 0}, {2, 0.2f, 0}}},
      {"-0 becomes 0", {{-0.0, 1, 1}}, {{0, 1, 1}}},
  };
  for (const Case& c : cases) {
    const auto out = envelope_points_sanitized(c.in);
    EXPECT_EQ(out, c.expected) << c.what;
    for (const EnvelopePoint& p : out)
      EXPECT_FALSE(std::signbit(p.at)) << c.what;
  }
}

TEST(SoundEnvelope, CustomEnvelopeKeepsItsFirstSixteenPointsSorted) {
  std::vector<EnvelopePoint> points;
  for (int i = 0; i < 20; ++i)
    points.push_back({static_cast<double>(20 - i), 0.5f, 0.5f});
  // Points 0..15 have times 20 down to 5; 16..19 (times 4..1) are dropped.
  const auto out = frame_sound_envelope(custom(points), 1);
  ASSERT_EQ(out.size(), 16u);
  for (std::size_t i = 0; i < out.size(); ++i)
    EXPECT_EQ(out[i].at, 5.0 + static_cast<double>(i));
}

TEST(SoundEnvelope, FramePointsOfPresetsAndCustomEffects) {
  using K = SoundEffectKind;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    const char* what;
    SoundEffect effect;
    std::uint64_t length;
    std::uint32_t rate;
    std::optional<std::vector<FrameEnvelopePoint>> expected;
  };
  const Case cases[] = {
      {"none", preset(K::none), 44'100, 44'100, std::nullopt},
      {"fade out", preset(K::fade_out), 44'100, 44'100,
       std::vector<FrameEnvelopePoint>{{0, 1, 1}, {44'100, 0, 0}}},
      {"left channel", preset(K::left_channel), 10, 8'000,
       std::vector<FrameEnvelopePoint>{{0, 1, 0}}},
      {"fade in at the largest length", preset(K::fade_in), kMax, 8'000,
       std::vector<FrameEnvelopePoint>{{0, 0, 0}, {kMax, 1, 1}}},
      {"custom at 0.5 s", custom({{0.5, 0.25f, 0.75f}}), 0, 48'000,
       std::vector<FrameEnvelopePoint>{{24'000, 0.25f, 0.75f}}},
      {"custom without points", custom({}), 48'000, 48'000, std::nullopt},
      {"custom rounds half away from zero", custom({{2.5, 1, 1}, {0.5, 1, 1}}), 0, 1,
       std::vector<FrameEnvelopePoint>{{1, 1, 1}, {3, 1, 1}}},
      {"custom cleaned first", custom({{kNaN, 2, kNaNf}, {100'000, 1, 1}}), 0, 48'000,
       std::vector<FrameEnvelopePoint>{{0, 1, 0}, {86'400ull * 48'000, 1, 1}}},
      {"custom at rate 0", custom({{3, 1, 1}}), 0, 0, std::vector<FrameEnvelopePoint>{{0, 1, 1}}},
  };
  for (const Case& c : cases) {
    const EnvelopeFrames out = sound_effect_envelope_points(c.effect, c.length, c.rate);
    if (!c.expected) {
      EXPECT_FALSE(out) << c.what;
      continue;
    }
    ASSERT_TRUE(out) << c.what;
    EXPECT_EQ(*out, *c.expected) << c.what;
  }
}

TEST(SoundEnvelope, FramePointListsAreNewSharedLists) {
  const SoundEffect effect = preset(SoundEffectKind::fade_in);
  const EnvelopeFrames a = sound_effect_envelope_points(effect, 100, 44'100);
  const EnvelopeFrames b = sound_effect_envelope_points(effect, 100, 44'100);
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(a.same(b));
  EXPECT_EQ(*a, *b);
}

TEST(SoundEnvelope, FramesNormalized) {
  EXPECT_FALSE(envelope_frames_normalized({}));

  const auto levels =
      envelope_frames_normalized({{5, kInff, -0.5f}, {3, 2, kNaNf}, {4, -kInff, 0.5f}});
  ASSERT_TRUE(levels);
  EXPECT_EQ(*levels, (std::vector<FrameEnvelopePoint>{{3, 1, 0}, {4, 0, 0.5f}, {5, 0, 0}}));

  const auto order = envelope_frames_normalized({{48'000, 0.1f, 0}, {0, 1, 1}, {48'000, 0.2f, 0}});
  ASSERT_TRUE(order);
  EXPECT_EQ(*order,
            (std::vector<FrameEnvelopePoint>{{0, 1, 1}, {48'000, 0.1f, 0}, {48'000, 0.2f, 0}}));

  const auto single = envelope_frames_normalized({{77, 0.5f, 3}});
  ASSERT_TRUE(single);
  EXPECT_EQ(*single, (std::vector<FrameEnvelopePoint>{{77, 0.5f, 1}}));
}

TEST(SoundEnvelope, EffectFromName) {
  using K = SoundEffectKind;
  struct Case {
    std::string name;
    std::optional<SoundEffectKind> expected;
  };
  const Case cases[] = {
      {"Fade-In", K::fade_in},
      {"  fade in  ", K::fade_in},
      {"FADE_IN", K::fade_in},
      {"left", K::left_channel},
      {"Right", K::right_channel},
      {"left channel", K::left_channel},
      {"left-channel", K::left_channel},
      {"fade left to right", K::fade_left_to_right},
      {"fade_right_to_left", K::fade_right_to_left},
      {"fade out", K::fade_out},
      {"none", K::none},
      {"NONE", K::none},
      {"Custom", K::custom},
      {"center", std::nullopt},
      {"", std::nullopt},
      {"fade", std::nullopt},
      {"fade  in", std::nullopt},  // two spaces make two underscores
      {"channel", std::nullopt},
      {"_channel", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto effect = sound_effect_from_name(c.name);
    ASSERT_EQ(effect.has_value(), c.expected.has_value()) << c.name;
    if (!effect) continue;
    EXPECT_EQ(effect->kind, *c.expected) << c.name;
    EXPECT_TRUE(effect->points.empty()) << c.name;
  }
}

TEST(SoundEnvelope, EffectNamesReadBack) {
  for (int i = 0; i <= static_cast<int>(SoundEffectKind::custom); ++i) {
    const auto kind = static_cast<SoundEffectKind>(i);
    const auto effect = sound_effect_from_name(sound_effect_name(kind));
    ASSERT_TRUE(effect) << i;
    EXPECT_EQ(effect->kind, kind);
  }
}

}  // namespace
}  // namespace kestrova
