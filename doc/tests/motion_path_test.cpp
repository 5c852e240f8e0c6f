#include "doc/motion_path.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "doc/motion_normal.hpp"
#include "geom/path.hpp"

namespace kestrova {
namespace {

const PropertyId kX = PropertyId::element(ElementProperty::x);
const PropertyId kY = PropertyId::element(ElementProperty::y);

struct K {
  std::uint32_t frame;
  float value;
  EasingKind ease = EasingKind::Linear;
};

Track track_of(PropertyId id, std::initializer_list<K> keys) {
  Track t{id, {}};
  for (const K& k : keys)
    t.keys.push_back({Easing::preset(k.ease), k.frame, k.value});
  return t;
}

ElementPropertyValues own_at(float x, float y) {
  ElementPropertyValues v = neutral_property_values();
  v[0] = x;
  v[1] = y;
  return v;
}

// A quarter circle of radius 100 from (0, 0) heading +x to (100, 100)
// heading +y.
Path quarter_arc() {
  constexpr float k = 55.228f;
  return Path{PathCmd::move_to({0, 0}), PathCmd::cubic_to({k, 0}, {100, 100 - k}, {100, 100})};
}

// Three cubics through (30, 0), (60, 10) and (90, 20).
Path three_cubics() {
  Path p;
  p.move_to({0, 0});
  p.cubic_to({10, 5}, {20, -5}, {30, 0});
  p.cubic_to({40, 5}, {50, 15}, {60, 10});
  p.cubic_to({70, 5}, {80, 25}, {90, 20});
  return p;
}

TEST(MotionPath, DerivedPathFromKeys) {
  Motion m;
  m.tracks = {track_of(kX, {{0, 0}, {20, 100}})};
  const auto straight = motion_path_from_tracks(m, {0, 7});
  ASSERT_TRUE(straight);
  ASSERT_EQ(straight->path.size(), 2u);
  EXPECT_EQ(straight->path[0], PathCmd::move_to({0, 7}));
  EXPECT_EQ(straight->path[1].tag, PathTag::CubicTo);
  EXPECT_EQ(straight->path[1].p[2], (Vec2{100, 7}));
  EXPECT_TRUE(straight->pins.empty());

  m.tracks = {track_of(kX, {{0, 0}, {10, 30}, {20, 100}})};
  const auto bent = motion_path_from_tracks(m, {0, 7});
  ASSERT_TRUE(bent);
  EXPECT_EQ(bent->path.size(), 3u);
  EXPECT_EQ(bent->pins, (std::vector<MotionPin>{{10, 1}}));
  EXPECT_EQ(motion_derived_path(m, {0, 7}), bent->path);
}

TEST(MotionPath, PositionsCloserThanAThousandthMakeOnePoint) {
  Motion near;
  near.tracks = {track_of(kX, {{0, 0}, {5, 0.0005f}, {10, 50}})};
  const auto d = motion_path_from_tracks(near, {0, 0});
  ASSERT_TRUE(d);
  EXPECT_EQ(d->path.size(), 2u);
  EXPECT_TRUE(d->pins.empty());

  Motion still;
  still.tracks = {track_of(kX, {{0, 4}, {10, 4}}), track_of(kY, {{3, 2}})};
  EXPECT_FALSE(motion_path_from_tracks(still, {0, 0}));
  EXPECT_FALSE(motion_derived_path(Motion{}, {0, 0}));
}

TEST(MotionPath, PinnedPointsWithBothEnds) {
  Motion m;
  m.tracks = {track_of(kX, {{0, 0}, {10, 30}, {20, 60}}), track_of(kY, {{0, 0}, {10, 10}})};
  EXPECT_EQ(motion_pinned_points(m, {0, 0}), (std::vector<MotionPin>{{0, 0}, {10, 1}, {20, 2}}));

  m.path = three_cubics();
  m.pins = {{10, 2}};
  EXPECT_EQ(motion_pinned_points(m, {0, 0}), (std::vector<MotionPin>{{0, 0}, {10, 2}, {20, 3}}));

  Motion one_frame;
  one_frame.tracks = {track_of(kX, {{4, 0}})};
  EXPECT_TRUE(motion_pinned_points(one_frame, {0, 0}).empty());
}

TEST(MotionPath, EasedKeysCarryOverToTheBentPath) {
  Motion m;
  m.tracks = {track_of(kX, {{0, 0, EasingKind::QuadIn}, {10, 100}}),
              track_of(kY, {{0, 0}, {10, 100}})};
  m.path = quarter_arc();
  // Make Y follow X's pace so the straight position moves along its line.
  m.tracks[1].keys[0].ease = Easing::preset(EasingKind::QuadIn);
  const auto s = motion_path_sampler(m, own_at(0, 0));
  ASSERT_TRUE(s);
  // QuadIn covers 30 % of the straight distance at t = √0.3.
  const float f = 10.0f * std::sqrt(0.3f);
  EXPECT_NEAR(motion_path_distance_at(*s, f) / s->total_length(), 0.3f, 1e-4f);

  const CubicRunParam at = cubic_path_param_at_length(s->curve.samples, 0.3f * s->total_length());
  const Vec2 want = cubic_segment_point(s->curve.segments[at.segment], at.t);
  const Vec2 got = motion_path_point_at(*s, f);
  EXPECT_NEAR(got.x, want.x, 0.05f);
  EXPECT_NEAR(got.y, want.y, 0.05f);
}

TEST(MotionPath, APinIsPassedExactlyOnItsFrame) {
  Motion m;
  // The keys at frame 10 lie nowhere near anchor 2: the pin decides.
  m.tracks = {track_of(kX, {{0, 0}, {10, 5, EasingKind::BounceOut}, {20, 90}}),
              track_of(kY, {{0, 0}, {20, 20}})};
  m.path = three_cubics();
  m.pins = {{10, 2}};
  const auto s = motion_path_sampler(m, own_at(0, 0));
  ASSERT_TRUE(s);
  ASSERT_EQ(s->marks.size(), 3u);
  EXPECT_EQ(s->marks[1].sample, 1u);
  const Vec2 p = motion_path_point_at(*s, 10);
  EXPECT_NEAR(p.x, 60, 1e-3f);
  EXPECT_NEAR(p.y, 10, 1e-3f);
  // Between marks the distance keeps within its two marks' distances.
  const float d = motion_path_distance_at(*s, 15);
  EXPECT_GT(d, s->marks[1].distance);
  EXPECT_LT(d, s->marks[2].distance);
}

TEST(MotionPath, KeysHoldingStillMoveEvenlyInTime) {
  Motion m;
  m.tracks = {track_of(kX, {{0, 5}, {20, 5}}), track_of(kY, {{0, 5}, {20, 5}})};
  m.path = quarter_arc();
  const auto s = motion_path_sampler(m, own_at(0, 0));
  ASSERT_TRUE(s);
  for (float f : {0.0f, 5.0f, 10.0f, 15.0f, 20.0f}) {
    EXPECT_NEAR(motion_path_distance_at(*s, f), s->total_length() * f / 20.0f, 1e-3f) << f;
  }
}

TEST(MotionPath, BeforeTheFirstKeyAtTheStartAfterTheLastAtTheEnd) {
  Motion m;
  m.tracks = {track_of(kX, {{5, 0}, {15, 100}}), track_of(kY, {{5, 0}, {15, 100}})};
  m.path = quarter_arc();
  const auto s = motion_path_sampler(m, own_at(0, 0));
  ASSERT_TRUE(s);
  struct Case {
    float frame;
    Vec2 want;
  };
  const Case cases[] = {
      {0, {0, 0}}, {5, {0, 0}}, {15, {100, 100}}, {40, {100, 100}}, {std::nanf(""), {0, 0}}};
  for (const Case& c : cases) {
    const Vec2 p = motion_path_point_at(*s, c.frame);
    EXPECT_NEAR(p.x, c.want.x, 1e-3f) << c.frame;
    EXPECT_NEAR(p.y, c.want.y, 1e-3f) << c.frame;
  }
}

TEST(MotionPath, OvershootLeavesThePathAlongItsEndTangent) {
  // BackIn dips below 0 first: the object goes back along the start tangent.
  Motion m;
  m.tracks = {track_of(kX, {{0, 0, EasingKind::BackIn}, {10, 100}}),
              track_of(kY, {{0, 0}, {10, 0}})};
  m.path = Path{PathCmd::move_to({0, 0}), PathCmd::line_to({100, 0})};
  auto normalized = motion_path_normalized(*m.path);
  ASSERT_TRUE(normalized);
  m.path = *normalized;
  const auto s = motion_path_sampler(m, own_at(0, 0));
  ASSERT_TRUE(s);
  const float d = motion_path_distance_at(*s, 2);
  ASSERT_LT(d, 0);
  const Vec2 p = motion_path_point_at(*s, 2);
  EXPECT_NEAR(p.x, d, 1e-3f);
  EXPECT_NEAR(p.y, 0, 1e-6f);
}

TEST(MotionPath, TurnFollowsTheTangentFromZero) {
  Motion m;
  m.tracks = {track_of(kX, {{0, 0}, {20, 100}}), track_of(kY, {{0, 0}, {20, 100}})};
  m.path = quarter_arc();
  const auto s = motion_path_sampler(m, own_at(0, 0));
  ASSERT_TRUE(s);
  EXPECT_NEAR(motion_path_turn_at(*s, 0), 0, 1e-3f);
  EXPECT_NEAR(motion_path_turn_at(*s, 20), 90, 1e-2f);
  for (float f = -5; f <= 25; f += 0.5f) {
    const float turn = motion_path_turn_at(*s, f);
    EXPECT_GE(turn, -180.0f) << f;
    EXPECT_LT(turn, 180.0f) << f;
  }

  // A path that turns right round: just under half a turn, then the other side.
  Motion u = m;
  u.path = Path{PathCmd::move_to({0, 0}), PathCmd::cubic_to({100, 0}, {100, 50}, {0, 50})};
  const auto su = motion_path_sampler(u, own_at(0, 0));
  ASSERT_TRUE(su);
  EXPECT_NEAR(std::fabs(motion_path_turn_at(*su, 20)), 180.0f, 0.5f);
  EXPECT_LT(motion_path_turn_at(*su, 20), 180.0f);
}

TEST(MotionPath, Dots) {
  Motion m;
  m.tracks = {track_of(kX, {{0, 0}, {10, 100}})};
  const auto cut = motion_path_dots(m, own_at(0, 3), 200'000);
  EXPECT_EQ(cut.size(), 100'000u);
  EXPECT_EQ(cut[5], (Vec2{50, 3}));
  EXPECT_EQ(cut[50], (Vec2{100, 3}));

  m.tracks.push_back(track_of(kY, {{0, 0}, {10, 100}}));
  m.path = quarter_arc();
  const auto along = motion_path_dots(m, own_at(0, 0), 11);
  ASSERT_EQ(along.size(), 11u);
  EXPECT_NEAR(along[10].x, 100, 1e-3f);
  EXPECT_NEAR(along[10].y, 100, 1e-3f);
  // Along the arc, not on the straight diagonal.
  EXPECT_GT(along[5].x - along[5].y, 10.0f);
  EXPECT_TRUE(motion_path_dots(m, own_at(0, 0), 0).empty());
}

TEST(MotionPath, NoSamplerWithoutAFollowablePath) {
  Motion m;
  m.tracks = {track_of(kX, {{0, 0}, {10, 100}})};
  EXPECT_FALSE(motion_path_sampler(m, own_at(0, 0)));
  m.path = Path{PathCmd::move_to({0, 0})};
  EXPECT_FALSE(motion_path_sampler(m, own_at(0, 0)));
}

TEST(MotionPath, XYFallsBackOnBase) {
  Motion m;
  m.tracks = {track_of(kY, {{0, 10}, {10, 20}})};
  EXPECT_EQ(motion_xy_at(m, 4, 99, 5), (Vec2{4, 15}));
  EXPECT_EQ(motion_xy_at(Motion{}, 4, 99, 5), (Vec2{4, 99}));
}

}  // namespace
}  // namespace kestrova
