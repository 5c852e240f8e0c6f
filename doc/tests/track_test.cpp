#include "doc/track.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>

namespace kestrova {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

Track track_of(PropertyId id, std::initializer_list<std::pair<std::uint32_t, float>> keys) {
  Track t{id, {}};
  for (const auto& [frame, value] : keys)
    t.keys.push_back({Easing{}, frame, value});
  return t;
}

const PropertyId kX = PropertyId::element(ElementProperty::x);
const PropertyId kAlpha = PropertyId::element(ElementProperty::alpha);

TEST(Track, KeyIndexFindsTheKeyOrWhereItWouldGo) {
  const Track t = track_of(kX, {{0, 0}, {10, 1}, {20, 2}});
  struct Case {
    std::uint32_t frame;
    bool found;
    std::size_t index;
  };
  const Case cases[] = {
      {0, true, 0},  {5, false, 1},  {10, true, 1},           {19, false, 2},
      {20, true, 2}, {21, false, 3}, {0xFFFFFFFFu, false, 3},
  };
  for (const Case& c : cases) {
    const TrackKeyIndex at = track_key_index_at(t, c.frame);
    EXPECT_EQ(at.found, c.found) << c.frame;
    EXPECT_EQ(at.index, c.index) << c.frame;
  }
  const Track late = track_of(kX, {{5, 0}});
  EXPECT_EQ(track_key_index_at(late, 2).index, 0u);
  EXPECT_FALSE(track_key_index_at(late, 2).found);
  EXPECT_EQ(track_key_index_at(Track{kX, {}}, 7).index, 0u);
}

TEST(Track, SegmentIsTheKeyThatStartsIt) {
  const Track t = track_of(kX, {{0, 0}, {10, 1}, {20, 2}});
  struct Case {
    std::uint32_t frame;
    std::optional<std::size_t> segment;
  };
  const Case cases[] = {
      {0, 0}, {5, 0}, {10, 1}, {15, 1}, {19, 1}, {20, std::nullopt}, {25, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(track_segment_at(t, c.frame), c.segment) << c.frame;

  EXPECT_EQ(track_segment_at(track_of(kX, {{5, 0}, {9, 1}}), 4), std::nullopt);
  EXPECT_EQ(track_segment_at(track_of(kX, {{5, 0}}), 5), std::nullopt);
  EXPECT_EQ(track_segment_at(Track{kX, {}}, 0), std::nullopt);
}

TEST(Track, SettingAnExistingFrameKeepsItsEase) {
  Track t = track_of(kX, {{0, 0}, {10, 100}});
  t.keys[1].ease = Easing::preset(EasingKind::QuadOut);
  EXPECT_TRUE(track_set_key(t, 10, 42));
  ASSERT_EQ(t.keys.size(), 2u);
  EXPECT_EQ(t.keys[1].value, 42);
  EXPECT_EQ(t.keys[1].ease, Easing::preset(EasingKind::QuadOut));
}

TEST(Track, NewKeyTakesTheEaseOfTheKeyBeforeIt) {
  Track t = track_of(kX, {{0, 0}, {10, 100}});
  t.keys[0].ease = Easing::classic(50);
  t.keys[1].ease = Easing::preset(EasingKind::BounceIn);

  EXPECT_TRUE(track_set_key(t, 4, 7));
  ASSERT_EQ(t.keys.size(), 3u);
  EXPECT_EQ(t.keys[1].frame, 4u);
  EXPECT_EQ(t.keys[1].value, 7);
  EXPECT_EQ(t.keys[1].ease, Easing::classic(50));

  EXPECT_TRUE(track_set_key(t, 30, 1));
  EXPECT_EQ(t.keys.back().frame, 30u);
  EXPECT_EQ(t.keys.back().ease, Easing::preset(EasingKind::BounceIn));
}

TEST(Track, NewFirstKeyIsLinear) {
  Track t = track_of(kX, {{5, 1}});
  t.keys[0].ease = Easing::preset(EasingKind::SineIn);
  EXPECT_TRUE(track_set_key(t, 2, 3));
  ASSERT_EQ(t.keys.size(), 2u);
  EXPECT_EQ(t.keys[0].frame, 2u);
  EXPECT_EQ(t.keys[0].ease, Easing{});
  EXPECT_EQ(t.keys[0].ease.kind, EasingKind::Linear);
}

TEST(Track, SetValueIsClampedForTheProperty) {
  struct Case {
    PropertyId id;
    float in;
    float stored;
  };
  const Case cases[] = {
      {kAlpha, kNaN, 0},
      {kAlpha, 250, 100},
      {PropertyId::element(ElementProperty::skew), 120, 89},
      {PropertyId::filter(0, FilterField::quality), 2.4f, 2},
      {kX, -kInf, 0},
  };
  for (const Case& c : cases) {
    Track t{c.id, {}};
    EXPECT_TRUE(track_set_key(t, 3, c.in));
    ASSERT_EQ(t.keys.size(), 1u);
    EXPECT_EQ(t.keys[0].value, c.stored);
  }
}

TEST(Track, FullTrackRefusesANewFrameAndStaysAsItWas) {
  Track t{kX, {}};
  t.keys.reserve(kMaxTrackKeys);
  for (std::uint32_t i = 0; i < kMaxTrackKeys; ++i) {
    t.keys.push_back({Easing{}, i * 2, static_cast<float>(i)});
  }
  const Track before = t;
  EXPECT_FALSE(track_set_key(t, 1, 5));      // between two keys
  EXPECT_FALSE(track_set_key(t, 50000, 5));  // after the last
  EXPECT_EQ(t, before);

  // An existing frame can still be changed.
  EXPECT_TRUE(track_set_key(t, 4, -3));
  EXPECT_EQ(t.keys.size(), kMaxTrackKeys);
  EXPECT_EQ(t.keys[2].value, -3);
}

TEST(Track, GeometricInterpolation) {
  struct Case {
    float a, b, t, expected;
  };
  const Case cases[] = {
      {100, 400, 0.5f, 200},
      {-100, -400, 0.5f, -200},
      {-100, 400, 0.5f, 150},  // opposite signs: linear
      {0, 400, 0.25f, 100},    // a zero: linear
      {100, 0, 0.5f, 50},
      {3, 7, 0, 3},
      {3, 7, 1, 7},  // the ends are exact, not a power's rounding
      {1e-30f, 1e30f, 1, 1e30f},
      {kInf, 5, 0, kInf},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(interpolate_geometric(c.a, c.b, c.t), c.expected)
        << c.a << " " << c.b << " " << c.t;
  }
  EXPECT_EQ(interpolate_geometric(3, 7, 1), 7.0f);
  // A power that overflows falls back to the linear value.
  EXPECT_FLOAT_EQ(interpolate_geometric(1e-30f, 1e30f, 1.5f), 1.5e30f);
  // A non-finite t is not shaped geometrically.
  EXPECT_TRUE(std::isnan(interpolate_geometric(100, 400, kNaN)));
}

TEST(TrackValueAt, EmptyTrackHasNoValue) {
  EXPECT_EQ(track_value_at(Track{kX, {}}, 3, false), std::nullopt);
  EXPECT_EQ(track_value_at(Track{kX, {}}, kNaN, true), std::nullopt);
}

TEST(TrackValueAt, OneKeyHoldsEverywhere) {
  const Track t = track_of(kX, {{4, 7.5f}});
  for (float frame : {-10.0f, 0.0f, 4.0f, 4.5f, 1e9f, kNaN, kInf, -kInf}) {
    EXPECT_EQ(track_value_at(t, frame, false), 7.5f) << frame;
    EXPECT_EQ(track_value_at(t, frame, true), 7.5f) << frame;
  }
}

TEST(TrackValueAt, EasedBetweenKeysHeldOutside) {
  Track t = track_of(kX, {{0, 0}, {10, 100}});
  struct Case {
    float frame;
    float expected;
  };
  const Case linear[] = {
      {5, 50}, {2.5f, 25}, {-3, 0}, {0, 0}, {10, 100}, {12, 100}, {kNaN, 0}, {kInf, 0}, {-kInf, 0},
  };
  for (const Case& c : linear)
    EXPECT_FLOAT_EQ(*track_value_at(t, c.frame, false), c.expected) << c.frame;

  // Only the ease of the key that starts the segment counts.
  t.keys[0].ease = Easing::preset(EasingKind::QuadIn);
  t.keys[1].ease = Easing::preset(EasingKind::QuadOut);
  EXPECT_FLOAT_EQ(*track_value_at(t, 5, false), 25);
  EXPECT_FLOAT_EQ(*track_value_at(t, 2, false), 4);
}

TEST(TrackValueAt, FindsTheSegmentAmongManyKeys) {
  Track t = track_of(kX, {{0, 0}, {10, 100}, {20, 50}, {40, 50}, {41, -10}});
  t.keys[2].ease = Easing::classic(100);  // 2t - t²
  struct Case {
    float frame;
    float expected;
  };
  const Case cases[] = {
      {10, 100}, {15, 75}, {20, 50}, {30, 50}, {40.5f, 20}, {41, -10}, {100, -10},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(*track_value_at(t, c.frame, false), c.expected) << c.frame;
  // With a rise on 20..40, Classic +100 gives 2t − t² of it: 0.75 halfway.
  t.keys[2].value = 0;
  EXPECT_FLOAT_EQ(*track_value_at(t, 30, false), 0 + 50 * 0.75f);
}

// Keys far from evenly spread: every frame finds the key that starts its
// segment, checked against a plain walk over the keys.
TEST(TrackValueAt, FindsTheSegmentAmongUnevenKeys) {
  Track t{kX, {}};
  for (std::uint32_t k = 0; k < 40; ++k)
    t.keys.push_back({Easing{}, k * k * k, static_cast<float>(k % 7)});
  t.keys.push_back({Easing{}, 1'000'000, 50});
  for (float frame = 0.25f; frame < 1'000'000; frame = frame * 1.07f + 0.5f) {
    std::size_t a = 0;
    while (a + 2 < t.keys.size() && static_cast<float>(t.keys[a + 1].frame) <= frame)
      ++a;
    const PropertyKey& ka = t.keys[a];
    const PropertyKey& kb = t.keys[a + 1];
    const float s = (frame - static_cast<float>(ka.frame)) /
                    (static_cast<float>(kb.frame) - static_cast<float>(ka.frame));
    EXPECT_FLOAT_EQ(*track_value_at(t, frame, false), ka.value + (kb.value - ka.value) * s)
        << frame;
  }
}

TEST(TrackValueAt, SteppedFiltersHoldUntilTheNextKey) {
  Track t = track_of(PropertyId::filter(0, FilterField::quality), {{0, 1}, {10, 3}});
  t.keys[0].ease = Easing::preset(EasingKind::QuadOut);
  EXPECT_EQ(track_value_at(t, 9.9f, false), 1.0f);
  EXPECT_EQ(track_value_at(t, 10, false), 3.0f);
  EXPECT_EQ(track_value_at(t, 5, true), 1.0f);
  const Track knockout = track_of(PropertyId::filter(3, FilterField::knockout), {{0, 0}, {4, 1}});
  EXPECT_EQ(track_value_at(knockout, 3.5f, false), 0.0f);
  // A colour channel of a filter is not stepped.
  const Track channel = track_of(PropertyId::filter(0, FilterField::color), {{0, 0}, {4, 1}});
  EXPECT_FLOAT_EQ(*track_value_at(channel, 1, false), 0.25f);
}

TEST(TrackValueAt, GeometricBlend) {
  const PropertyId scale = PropertyId::element(ElementProperty::scale_x);
  EXPECT_FLOAT_EQ(*track_value_at(track_of(scale, {{0, 100}, {10, 400}}), 5, true), 200);
  EXPECT_FLOAT_EQ(*track_value_at(track_of(scale, {{0, 100}, {10, 400}}), 5, false), 250);
  // Opposite signs fall back to the linear blend.
  EXPECT_FLOAT_EQ(*track_value_at(track_of(scale, {{0, -100}, {10, 400}}), 5, true), 150);
}

}  // namespace
}  // namespace kestrova
