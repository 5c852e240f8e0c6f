#include "doc/motion_edit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "doc/motion_path.hpp"
#include "geom/path.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

const PropertyId kX = PropertyId::element(ElementProperty::x);
const PropertyId kY = PropertyId::element(ElementProperty::y);
const PropertyId kRotation = PropertyId::element(ElementProperty::rotation);
const PropertyId kAlpha = PropertyId::element(ElementProperty::alpha);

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

struct Key {
  std::uint32_t frame;
  float value;
  friend bool operator==(const Key&, const Key&) = default;
};
std::ostream& operator<<(std::ostream& os, const Key& k) {
  return os << "(" << k.frame << ", " << k.value << ")";
}

std::vector<Key> keys_of(const Motion& m, PropertyId id) {
  std::vector<Key> out;
  if (const Track* t = motion_track_for_property(m, id)) {
    for (const PropertyKey& k : t->keys)
      out.push_back({k.frame, k.value});
  }
  return out;
}

void expect_same_motion(const Motion& got, const Motion& want, const std::string& what) {
  EXPECT_EQ(got.target, want.target) << what;
  EXPECT_EQ(got.tracks, want.tracks) << what;
  EXPECT_EQ(got.path, want.path) << what;
  EXPECT_EQ(got.orient, want.orient) << what;
  EXPECT_EQ(got.pins, want.pins) << what;
  EXPECT_EQ(got.keep_area, want.keep_area) << what;
}

ElementPropertyValues own_at(float x, float y) {
  ElementPropertyValues v = neutral_property_values();
  v[0] = x;
  v[1] = y;
  return v;
}

// Four cubics through (30, 0), (60, 10), (90, 20) and (120, 20), each
// anchor pinned to its frame: 10, 20, 30; the span runs 0 … 40.
Motion pinned4() {
  Motion m;
  m.target = 4;
  Path p;
  p.move_to({0, 0});
  p.cubic_to({10, 5}, {20, -5}, {30, 0});
  p.cubic_to({40, 5}, {50, 15}, {60, 10});
  p.cubic_to({70, 5}, {80, 25}, {90, 20});
  p.cubic_to({100, 15}, {110, 25}, {120, 20});
  m.path = p;
  m.tracks = {track_of(kX, {{0, 0}, {10, 30}, {20, 60}, {30, 90}, {40, 120}}),
              track_of(kY, {{0, 0}, {10, 0}, {20, 10}, {30, 20}, {40, 20}}),
              track_of(kAlpha, {{0, 100}, {40, 0}})};
  m.pins = {{10, 1}, {20, 2}, {30, 3}};
  EXPECT_TRUE(motion_is_normalized(m));
  return m;
}

// A straight path of `segments` equal cubics from (0, 0) along x, the keys
// at frames 0 and `last` at its ends.
Motion straight(int segments, std::uint32_t last, float length) {
  Motion m;
  Path p;
  p.move_to({0, 0});
  const float step = length / static_cast<float>(segments);
  for (int i = 0; i < segments; ++i) {
    const float x = step * static_cast<float>(i);
    p.cubic_to({x + step / 3, 0}, {x + 2 * step / 3, 0}, {x + step, 0});
  }
  m.path = p;
  m.tracks = {track_of(kX, {{0, 0}, {last, length}}), track_of(kY, {{0, 0}, {last, 0}})};
  return m;
}

TEST(MotionEdit, SettingAPathMovesTheEndKeysAndKeepsStraightPins) {
  Motion m;
  m.tracks = {track_of(kX, {{0, 0}, {15, 30}, {30, 60}}), track_of(kY, {{0, 0}, {30, 0}})};
  Path bent;
  bent.move_to({5, 5});
  bent.cubic_to({20, 30}, {30, 30}, {40, 20});
  bent.cubic_to({50, 10}, {60, 0}, {70, 10});
  ASSERT_TRUE(motion_set_path(m, bent, own_at(0, 0), 0));
  EXPECT_EQ(m.path, bent);
  EXPECT_EQ(keys_of(m, kX), (std::vector<Key>{{0, 5}, {15, 40}, {30, 70}}));
  EXPECT_EQ(keys_of(m, kY), (std::vector<Key>{{0, 5}, {15, 20}, {30, 10}}));
  EXPECT_EQ(m.pins, (std::vector<MotionPin>{{15, 1}}));

  // A path with another command count keeps no straight pins; the old
  // interior key stays an ordinary key.
  Motion n;
  n.tracks = {track_of(kX, {{0, 0}, {15, 30}, {30, 60}}), track_of(kY, {{0, 0}, {30, 0}})};
  ASSERT_TRUE(motion_set_path(n, Path{PathCmd::move_to({0, 0}), PathCmd::line_to({9, 9})},
                              own_at(0, 0), 0));
  EXPECT_TRUE(n.pins.empty());
  EXPECT_EQ(keys_of(n, kX), (std::vector<Key>{{0, 0}, {15, 30}, {30, 9}}));
}

TEST(MotionEdit, AOneFrameSpanNeedsAFallbackLastFrame) {
  const Path line{PathCmd::move_to({1, 2}), PathCmd::line_to({11, 2})};
  Motion m;
  m.tracks = {track_of(kAlpha, {{0, 50}})};
  const Motion before = m;
  EXPECT_FALSE(motion_set_path(m, line, own_at(7, 8), 0));
  expect_same_motion(m, before, "no fallback");

  ASSERT_TRUE(motion_set_path(m, line, own_at(7, 8), 12));
  EXPECT_EQ(keys_of(m, kX), (std::vector<Key>{{0, 1}, {12, 11}}));
  EXPECT_EQ(keys_of(m, kY), (std::vector<Key>{{0, 2}, {12, 2}}));
}

TEST(MotionEdit, SettingAPathDropsPinsOffItsInnerAnchorsWithTheirKeys) {
  Motion m = pinned4();
  Path shorter;
  shorter.move_to({0, 0});
  shorter.cubic_to({10, 5}, {20, -5}, {30, 0});
  shorter.cubic_to({40, 5}, {50, 15}, {60, 10});
  ASSERT_TRUE(motion_set_path(m, shorter, own_at(0, 0), 0));
  EXPECT_EQ(m.pins, (std::vector<MotionPin>{{10, 1}}));
  EXPECT_EQ(keys_of(m, kX), (std::vector<Key>{{0, 0}, {10, 30}, {40, 60}}));
  EXPECT_EQ(keys_of(m, kY), (std::vector<Key>{{0, 0}, {10, 0}, {40, 10}}));
}

TEST(MotionEdit, MovingAnAnchorMovesItsKeys) {
  Motion m = pinned4();
  ASSERT_TRUE(motion_path_move_point(m, 4, 5, 5, own_at(0, 0), 0));
  EXPECT_EQ(keys_of(m, kX).back(), (Key{40, 125}));
  EXPECT_EQ(keys_of(m, kY).back(), (Key{40, 25}));
  EXPECT_EQ((*m.path)[4], PathCmd::cubic_to({100, 15}, {115, 30}, {125, 25}));

  // An inner pinned anchor takes its frame's keys along.
  ASSERT_TRUE(motion_path_move_point(m, 2, 0, -4, own_at(0, 0), 0));
  EXPECT_EQ(keys_of(m, kY)[2], (Key{20, 6}));
  EXPECT_EQ(m.pins, pinned4().pins);
}

TEST(MotionEdit, SplittingASegmentRenumbersLaterPinsAndKeepsTheShape) {
  Motion m = pinned4();
  const auto before = motion_path_dots(m, own_at(0, 0), 41);
  ASSERT_TRUE(motion_path_split_segment(m, 2, 0.5f));
  EXPECT_EQ(m.path->size(), 6u);
  EXPECT_EQ(m.pins, (std::vector<MotionPin>{{10, 1}, {20, 3}, {30, 4}}));
  EXPECT_EQ((*m.path)[3].p[2], (Vec2{60, 10}));
  const auto after = motion_path_dots(m, own_at(0, 0), 41);
  for (std::size_t f = 0; f < before.size(); ++f) {
    EXPECT_NEAR(after[f].x, before[f].x, 0.05f) << f;
    EXPECT_NEAR(after[f].y, before[f].y, 0.05f) << f;
  }
}

TEST(MotionEdit, DeletingAPinnedAnchorTakesItsPinAndKeys) {
  Motion m = pinned4();
  ASSERT_TRUE(motion_path_delete_point(m, 2));
  EXPECT_EQ(m.path->size(), 4u);
  EXPECT_EQ(m.pins, (std::vector<MotionPin>{{10, 1}, {30, 2}}));
  EXPECT_EQ(keys_of(m, kX), (std::vector<Key>{{0, 0}, {10, 30}, {30, 90}, {40, 120}}));
  EXPECT_EQ(keys_of(m, kY), (std::vector<Key>{{0, 0}, {10, 0}, {30, 20}, {40, 20}}));
  EXPECT_TRUE(motion_is_normalized(m));
}

TEST(MotionEdit, ExtendingCarriesThePathOnAndPinsTheOldEnd) {
  Motion m = pinned4();
  ASSERT_TRUE(motion_path_extend(m, 50, 150, 40, own_at(0, 0)));
  EXPECT_EQ(m.path->size(), 6u);
  EXPECT_EQ(m.path->back().p[2], (Vec2{150, 40}));
  EXPECT_EQ(m.pins, (std::vector<MotionPin>{{10, 1}, {20, 2}, {30, 3}, {40, 4}}));
  EXPECT_EQ(keys_of(m, kX).back(), (Key{50, 150}));
  EXPECT_EQ(keys_of(m, kY).back(), (Key{50, 40}));
  EXPECT_TRUE(motion_is_normalized(m));
}

TEST(MotionEdit, PinningAnAnchorSetsItsKeys) {
  Motion m = pinned4();
  ASSERT_TRUE(motion_unpin_point(m, 20));
  // Pinning anchor 2 to frame 25 sits between the pins at 10 and 30.
  const PinEditResult r = motion_pin_anchor(m, 2, 25, {0, 0});
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, 2u);
  EXPECT_EQ(m.pins, (std::vector<MotionPin>{{10, 1}, {25, 2}, {30, 3}}));
  EXPECT_EQ(keys_of(m, kX)[2], (Key{25, 60}));
  EXPECT_EQ(keys_of(m, kY)[2], (Key{25, 10}));

  // The same anchor pinned to another frame moves its pin (and drops the
  // old frame's keys); a pin already on the frame is replaced.
  ASSERT_TRUE(motion_pin_anchor(m, 2, 22, {0, 0}));
  EXPECT_EQ(m.pins, (std::vector<MotionPin>{{10, 1}, {22, 2}, {30, 3}}));
  EXPECT_EQ(keys_of(m, kX)[2], (Key{22, 60}));
  EXPECT_EQ(keys_of(m, kX).size(), 5u);
}

TEST(MotionEdit, PinErrorCodesAreTheReportedNumbers) {
  const PinErrorCode in_order[] = {
      PinErrorCode::no_path,         PinErrorCode::no_such_anchor, PinErrorCode::end_anchor,
      PinErrorCode::outside_span,    PinErrorCode::crossing,       PinErrorCode::cannot_place,
      PinErrorCode::too_many_points,
  };
  for (int code = 0; code < 7; ++code)
    EXPECT_EQ(static_cast<int>(in_order[code]), code);
}

TEST(MotionEdit, PinEditRefusals) {
  // Anchors 1 … 5 inner, with a pin at (5, 4).
  Motion crossing = straight(6, 30, 60);
  crossing.pins = {{5, 4}};
  ASSERT_EQ(motion_path_pins(crossing), crossing.pins);

  Motion no_span = pinned4();
  no_span.tracks = {track_of(kAlpha, {{0, 1}})};

  using Code = PinErrorCode;
  struct Case {
    const char* what;
    Motion motion;
    std::uint32_t anchor;
    std::uint32_t frame;
    PinError want;
  };
  const Case cases[] = {
      {"no path", Motion{}, 1, 5, {Code::no_path}},
      {"anchor past the path", pinned4(), 5, 15, {Code::no_such_anchor}},
      {"first anchor", pinned4(), 0, 15, {Code::end_anchor}},
      {"last anchor", pinned4(), 4, 15, {Code::end_anchor}},
      {"frame 0 is the span's first", pinned4(), 2, 0, {Code::outside_span, {0, 40}}},
      {"past the span", pinned4(), 2, 41, {Code::outside_span, {0, 40}}},
      {"no span at all", no_span, 2, 5, {Code::outside_span, {0, 0}}},
      {"crossing the pin at (5, 4)", crossing, 2, 10, {Code::crossing, {}, {5, 4}}},
      {"crossing the other way", pinned4(), 3, 15, {Code::crossing, {}, {20, 2}}},
  };
  for (const Case& c : cases) {
    Motion m = c.motion;
    const PinEditResult r = motion_pin_anchor(m, c.anchor, c.frame, {0, 0});
    ASSERT_FALSE(r) << c.what;
    EXPECT_EQ(r.error(), c.want) << c.what;
    expect_same_motion(m, c.motion, c.what);
  }
}

TEST(MotionEdit, PinningThePointOnAFrame) {
  // Half way along two equal segments lies anchor 1: it is pinned, no split.
  Motion two = straight(2, 20, 60);
  const PinEditResult at_anchor = motion_pin_point(two, 10, own_at(0, 0));
  ASSERT_TRUE(at_anchor);
  EXPECT_EQ(*at_anchor, 1u);
  EXPECT_EQ(two.path->size(), 3u);
  EXPECT_EQ(two.pins, (std::vector<MotionPin>{{10, 1}}));
  EXPECT_EQ(keys_of(two, kX), (std::vector<Key>{{0, 0}, {10, 30}, {20, 60}}));

  // A quarter of the way: the first segment is split there.
  Motion split = straight(2, 20, 60);
  const PinEditResult mid = motion_pin_point(split, 5, own_at(0, 0));
  ASSERT_TRUE(mid);
  EXPECT_EQ(*mid, 1u);
  EXPECT_EQ(split.path->size(), 4u);
  EXPECT_NEAR((*split.path)[1].p[2].x, 15, 1e-2f);
  EXPECT_EQ(split.pins, (std::vector<MotionPin>{{5, 1}}));

  // A frame already pinned answers its anchor and changes nothing.
  const Motion pinned = pinned4();
  Motion again = pinned;
  const PinEditResult same = motion_pin_point(again, 20, own_at(0, 0));
  ASSERT_TRUE(same);
  EXPECT_EQ(*same, 2u);
  expect_same_motion(again, pinned, "already pinned");
}

TEST(MotionEdit, PinPointRefusals) {
  Motion overshoot = straight(1, 20, 100);
  overshoot.tracks[0] = track_of(kX, {{0, 0, EasingKind::BackIn}, {20, 100}});
  // 1000 segments (1001 commands): a split would pass the limit.
  const Motion long_path = straight(1000, 30, 3000);

  using Code = PinErrorCode;
  struct Case {
    const char* what;
    Motion motion;
    std::uint32_t frame;
    PinError want;
  };
  const Case cases[] = {
      {"no path", Motion{}, 5, {Code::no_path}},
      {"outside the span", straight(2, 20, 60), 20, {Code::outside_span, {0, 20}}},
      {"before the path's start", overshoot, 2, {Code::cannot_place}},
      {"too many points", long_path, 10, {Code::too_many_points}},
  };
  for (const Case& c : cases) {
    Motion m = c.motion;
    const PinEditResult r = motion_pin_point(m, c.frame, own_at(0, 0));
    ASSERT_FALSE(r) << c.what;
    EXPECT_EQ(r.error(), c.want) << c.what;
    expect_same_motion(m, c.motion, c.what);
  }
}

TEST(MotionEdit, UnpinningKeepsTheAnchor) {
  Motion m = pinned4();
  const auto pin = motion_unpin_point(m, 20);
  ASSERT_TRUE(pin);
  EXPECT_EQ(*pin, (MotionPin{20, 2}));
  EXPECT_EQ(m.path, pinned4().path);
  EXPECT_EQ(m.pins, (std::vector<MotionPin>{{10, 1}, {30, 3}}));
  EXPECT_EQ(keys_of(m, kX).size(), 4u);
  EXPECT_EQ(keys_of(m, kY).size(), 4u);

  Motion none = pinned4();
  EXPECT_FALSE(motion_unpin_point(none, 15));
  expect_same_motion(none, pinned4(), "no pin on the frame");
}

TEST(MotionEdit, RemovingKeys) {
  Motion m = pinned4();
  ASSERT_TRUE(motion_remove_key(m, kX, 10));
  EXPECT_EQ(keys_of(m, kX).size(), 4u);
  EXPECT_EQ(keys_of(m, kY).size(), 4u);  // the Y key of the pinned frame went too
  EXPECT_EQ(m.pins, (std::vector<MotionPin>{{20, 2}, {30, 3}}));

  // At the first key frame there is no pin: Y stays.
  ASSERT_TRUE(motion_remove_key(m, kX, 0));
  EXPECT_EQ(keys_of(m, kX).front().frame, 20u);
  EXPECT_EQ(keys_of(m, kY).front(), (Key{0, 0}));

  ASSERT_TRUE(motion_remove_key(m, kAlpha, 40));
  EXPECT_EQ(keys_of(m, kAlpha).size(), 1u);

  const Motion before = m;
  EXPECT_FALSE(motion_remove_key(m, kX, 11));
  EXPECT_FALSE(motion_remove_key(m, kAlpha, 11));
  EXPECT_FALSE(motion_remove_key(m, kRotation, 0));
  expect_same_motion(m, before, "no key there");
}

TEST(MotionEdit, RefusedEditsLeaveTheMotionAsItWas) {
  Motion full = straight(1, 9999, 100);
  full.tracks[0].keys.clear();
  for (std::uint32_t f = 0; f < kMaxTrackKeys; ++f) {
    full.tracks[0].keys.push_back({Easing{}, f, static_cast<float>(f) / 100.0f});
  }
  const ElementPropertyValues own = own_at(0, 0);
  struct Case {
    const char* what;
    Motion motion;
    std::function<bool(Motion&)> edit;
  };
  const std::vector<Case> cases = {
      {"set a path that does not normalise", pinned4(),
       [&](Motion& m) {
         return motion_set_path(m, Path{PathCmd::move_to({0, 0})}, own, 9);
       }},
      {"set a path beyond ±1,000,000", pinned4(),
       [&](Motion& m) {
         return motion_set_path(m, Path{PathCmd::move_to({0, 0}), PathCmd::line_to({2e6f, 0})}, own,
                                9);
       }},
      {"move a point without a path", Motion{},
       [&](Motion& m) { return motion_path_move_point(m, 1, 1, 1, own, 9); }},
      {"move a point that does not exist", pinned4(),
       [&](Motion& m) { return motion_path_move_point(m, 9, 1, 1, own, 9); }},
      {"move a point by NaN", pinned4(),
       [&](Motion& m) { return motion_path_move_point(m, 2, kNaN, 1, own, 9); }},
      {"move a point beyond ±1,000,000", pinned4(),
       [&](Motion& m) { return motion_path_move_point(m, 2, 2e6f, 0, own, 9); }},
      {"split without a path", Motion{},
       [](Motion& m) { return motion_path_split_segment(m, 1, 0.5f); }},
      {"split the MoveTo", pinned4(),
       [](Motion& m) { return motion_path_split_segment(m, 0, 0.5f); }},
      {"split at NaN", pinned4(), [](Motion& m) { return motion_path_split_segment(m, 1, kNaN); }},
      {"split a full path", straight(1000, 30, 3000),
       [](Motion& m) { return motion_path_split_segment(m, 3, 0.5f); }},
      {"delete without a path", Motion{}, [](Motion& m) { return motion_path_delete_point(m, 1); }},
      {"delete the first anchor", pinned4(),
       [](Motion& m) { return motion_path_delete_point(m, 0); }},
      {"delete the last anchor", pinned4(),
       [](Motion& m) { return motion_path_delete_point(m, 4); }},
      {"extend to the last key frame", pinned4(),
       [&](Motion& m) { return motion_path_extend(m, 40, 200, 0, own); }},
      {"extend to before it", pinned4(),
       [&](Motion& m) { return motion_path_extend(m, 35, 200, 0, own); }},
      {"extend without a path", Motion{},
       [&](Motion& m) { return motion_path_extend(m, 50, 200, 0, own); }},
      {"extend to a point that is not finite", pinned4(),
       [&](Motion& m) { return motion_path_extend(m, 50, kNaN, 0, own); }},
      {"extend a path of 1000 segments", straight(1000, 30, 3000),
       [&](Motion& m) { return motion_path_extend(m, 50, 4000, 0, own); }},
      {"extend a full X track", full,
       [&](Motion& m) { return motion_path_extend(m, 10'005, 200, 0, own); }},
  };
  for (const Case& c : cases) {
    Motion m = c.motion;
    EXPECT_FALSE(c.edit(m)) << c.what;
    expect_same_motion(m, c.motion, c.what);
  }
}

TEST(MotionEdit, SplittingAMotionRebasesItsKeys) {
  Motion m;
  m.target = 3;
  m.keep_area = true;
  m.tracks = {track_of(kRotation, {{0, 0}, {20, 90}}),
              track_of(kAlpha, {{0, 100, EasingKind::QuadIn}, {20, 0}}),
              track_of(PropertyId::element(ElementProperty::scale_x), {{0, 100}, {20, 400}})};
  const Motion tail = motion_split_tail(m, own_at(0, 0), 10);
  EXPECT_EQ(tail.target, 3u);
  EXPECT_TRUE(tail.keep_area);
  EXPECT_FALSE(tail.path);
  ASSERT_EQ(tail.tracks.size(), 3u);
  EXPECT_EQ(keys_of(tail, kRotation), (std::vector<Key>{{0, 45}, {10, 90}}));
  EXPECT_EQ(tail.tracks[0].keys[0].ease.kind, EasingKind::Linear);
  EXPECT_EQ(keys_of(tail, kAlpha), (std::vector<Key>{{0, 75}, {10, 0}}));
  EXPECT_EQ(tail.tracks[1].keys[0].ease.kind, EasingKind::QuadIn);
  // Keep area splits scale geometrically: half way from 100 to 400 is 200.
  EXPECT_NEAR(tail.tracks[2].keys[0].value, 200, 1e-3f);

  // Before a track's first key the first value holds, under Linear.
  Motion late;
  late.tracks = {track_of(kAlpha, {{15, 30, EasingKind::QuadIn}, {20, 0}})};
  const Motion late_tail = motion_split_tail(late, own_at(0, 0), 10);
  EXPECT_EQ(keys_of(late_tail, kAlpha), (std::vector<Key>{{0, 30}, {5, 30}, {10, 0}}));
  EXPECT_EQ(late_tail.tracks[0].keys[0].ease.kind, EasingKind::Linear);
}

TEST(MotionEdit, SplittingAMotionWithAPath) {
  // A line of 50 along x, then 150 at 30 degrees: half way (frame 10 of
  // 20) the path has turned by 30 degrees.
  const float c = std::cos(0.52359878f);
  const float s = std::sin(0.52359878f);
  const Vec2 end{50 + 150 * c, 150 * s};
  Motion m;
  m.orient = true;
  auto path = motion_path_normalized(
      Path{PathCmd::move_to({0, 0}), PathCmd::line_to({50, 0}), PathCmd::line_to(end)});
  ASSERT_TRUE(path);
  m.path = *path;
  m.tracks = {track_of(kX, {{0, 0}, {20, end.x}}), track_of(kY, {{0, 0}, {20, end.y}}),
              track_of(kRotation, {{0, 0}, {20, 90}})};
  const Motion tail = motion_split_tail(m, own_at(0, 0), 10);
  EXPECT_NEAR(keys_of(tail, kRotation)[0].value, 75, 1e-2f);
  EXPECT_NEAR(keys_of(tail, kRotation)[1].value, 120, 1e-2f);
  ASSERT_TRUE(tail.path);
  ASSERT_EQ(tail.path->size(), 2u);
  EXPECT_NEAR((*tail.path)[0].p[0].x, 50 + 50 * c, 0.05f);
  EXPECT_NEAR((*tail.path)[0].p[0].y, 50 * s, 0.05f);

  // Later pins come along, re-based to the split and the tail's anchors.
  const Motion pinned_tail = motion_split_tail(pinned4(), own_at(0, 0), 15);
  ASSERT_TRUE(pinned_tail.path);
  EXPECT_EQ(pinned_tail.path->size(), 4u);
  EXPECT_EQ(pinned_tail.pins, (std::vector<MotionPin>{{5, 1}, {15, 2}}));
  EXPECT_EQ((*pinned_tail.path)[1].p[2], (Vec2{60, 10}));
  EXPECT_TRUE(motion_is_normalized(pinned_tail));

  // At the path's end no tail is left: the object stays at the end.
  const Motion at_end = motion_split_tail(pinned4(), own_at(0, 0), 40);
  EXPECT_FALSE(at_end.path);
  EXPECT_EQ(keys_of(at_end, kX).size(), 1u);
  EXPECT_NEAR(keys_of(at_end, kX)[0].value, 120, 1e-3f);
  EXPECT_NEAR(keys_of(at_end, kY)[0].value, 20, 1e-3f);
}

TEST(MotionEdit, SyncingPinKeys) {
  Motion m = pinned4();
  motion_track_remove_key(m, kX, 20);
  motion_track_remove_key(m, kY, 30);
  motion_sync_pin_keys(m, 0, 0);
  EXPECT_EQ(m.tracks, pinned4().tracks);
}

}  // namespace
}  // namespace kestrova
