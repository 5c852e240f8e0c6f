#include "doc/motion_normal.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "doc/property_table.hpp"

namespace kestrova {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

const PropertyId kX = PropertyId::element(ElementProperty::x);
const PropertyId kY = PropertyId::element(ElementProperty::y);
const PropertyId kAlpha = PropertyId::element(ElementProperty::alpha);
const PropertyId kSkew = PropertyId::element(ElementProperty::skew);

PropertyId filter_field(std::uint8_t slot, FilterField f) {
  return PropertyId::filter(slot, f);
}

bool motion_eq(const Motion& a, const Motion& b) {
  return a.target == b.target && a.tracks == b.tracks && a.path == b.path && a.orient == b.orient &&
         a.pins == b.pins && a.keep_area == b.keep_area;
}

Track track_of(PropertyId id, std::vector<std::pair<std::uint32_t, float>> keys) {
  Track t{id, {}};
  for (const auto& [frame, value] : keys)
    t.keys.push_back({Easing{}, frame, value});
  return t;
}

void expect_near(Vec2 got, Vec2 want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
}

TEST(MotionSetKey, NewTrackIsSeededAtFrameZeroWithTheCurrentValue) {
  Motion m;
  Track* t = motion_set_key(m, kX, 12, 50, 2e6f);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(m.tracks.size(), 1u);
  EXPECT_EQ(t, &m.tracks[0]);
  ASSERT_EQ(t->keys.size(), 2u);
  EXPECT_EQ(t->keys[0].frame, 0u);
  EXPECT_EQ(t->keys[0].value, 1e6f);  // the current value, clamped
  EXPECT_EQ(t->keys[0].ease, Easing{});
  EXPECT_EQ(t->keys[1].frame, 12u);
  EXPECT_EQ(t->keys[1].value, 50);
  EXPECT_EQ(t->keys[1].ease, Easing{});  // the ease of the key before it

  Track* a = motion_set_key(m, kAlpha, 0, 30, 99);
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->keys.size(), 1u);
  EXPECT_EQ(a->keys[0].frame, 0u);
  EXPECT_EQ(a->keys[0].value, 30);
}

TEST(MotionSetKey, ExistingFrameKeepsItsEase) {
  Motion m;
  m.tracks.push_back(track_of(kX, {{0, 1}, {10, 2}}));
  m.tracks[0].keys[1].ease = Easing::preset(EasingKind::CircIn);
  ASSERT_NE(motion_set_key(m, kX, 10, 77, 0), nullptr);
  ASSERT_EQ(m.tracks[0].keys.size(), 2u);
  EXPECT_EQ(m.tracks[0].keys[1].value, 77);
  EXPECT_EQ(m.tracks[0].keys[1].ease, Easing::preset(EasingKind::CircIn));
}

TEST(MotionSetKey, ValuesAreClampedToTheProperty) {
  struct Case {
    PropertyId id;
    float value;
    float stored;
  };
  const Case cases[] = {
      {kSkew, 120, 89},
      {filter_field(0, FilterField::quality), 2.4f, 2},
      {PropertyId::filter(0, FilterField::color, FilterColor::color, ColorChannel::alpha), 150,
       100},
      {PropertyId::filter(0, FilterField::color, FilterColor::color, ColorChannel::alpha), 100,
       100},
      {PropertyId::filter(0, FilterField::color, FilterColor::color, ColorChannel::red), 150, 150},
      {PropertyId::filter(0, FilterField::color, FilterColor::color, ColorChannel::red), 255, 255},
      {kAlpha, kNaN, 0},
  };
  for (const Case& c : cases) {
    Motion m;
    Track* t = motion_set_key(m, c.id, 0, c.value, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->keys.at(0).value, c.stored) << property_id_key(c.id) << " " << c.value;
  }
}

TEST(MotionSetKey, NewTracksGoInPropertyOrder) {
  Motion m;
  const PropertyId ids[] = {filter_field(1, FilterField::blur_x),      kAlpha,
                            filter_field(0, FilterField::hide_object), kX,
                            filter_field(0, FilterField::blur_x),      kY};
  for (PropertyId id : ids) {
    ASSERT_NE(motion_set_key(m, id, 3, 1, 1), nullptr);
    EXPECT_TRUE(motion_is_normalized(m));
  }
  const PropertyId want[] = {kX,
                             kY,
                             kAlpha,
                             filter_field(0, FilterField::blur_x),
                             filter_field(0, FilterField::hide_object),
                             filter_field(1, FilterField::blur_x)};
  ASSERT_EQ(m.tracks.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i)
    EXPECT_EQ(m.tracks[i].property, want[i]) << i;
}

TEST(MotionSetKey, FullTrackIsReportedAndNothingChanges) {
  Motion m;
  Track full{kX, {}};
  for (std::uint32_t i = 0; i < kMaxTrackKeys; ++i)
    full.keys.push_back({Easing{}, i, 0});
  m.tracks.push_back(full);
  const Motion before = m;
  EXPECT_EQ(motion_set_key(m, kX, 20000, 5, 0), nullptr);
  EXPECT_TRUE(motion_eq(m, before));
  // A frame that already has a key still takes the value.
  ASSERT_NE(motion_set_key(m, kX, 7, 5, 0), nullptr);
  EXPECT_EQ(m.tracks[0].keys[7].value, 5);
}

TEST(MotionRemoveKey, LastKeyTakesTheTrackAlong) {
  Motion m;
  m.tracks.push_back(track_of(kX, {{0, 1}}));
  m.tracks.push_back(track_of(kY, {{0, 1}, {5, 2}}));
  EXPECT_TRUE(motion_track_remove_key(m, kY, 5));
  ASSERT_EQ(m.tracks.size(), 2u);
  EXPECT_EQ(m.tracks[1].keys.size(), 1u);

  EXPECT_TRUE(motion_track_remove_key(m, kX, 0));
  ASSERT_EQ(m.tracks.size(), 1u);
  EXPECT_EQ(m.tracks[0].property, kY);
}

TEST(MotionRemoveKey, MissingKeyOrTrackAnswersFalseAndChangesNothing) {
  Motion m;
  m.tracks.push_back(track_of(kX, {{0, 1}, {10, 2}}));
  m.tracks.push_back(Track{kAlpha, {}});  // would go on a successful removal
  const Motion before = m;
  EXPECT_FALSE(motion_track_remove_key(m, kX, 5));
  EXPECT_FALSE(motion_track_remove_key(m, kY, 0));
  EXPECT_TRUE(motion_eq(m, before));

  // A removal clears every track left without keys.
  EXPECT_TRUE(motion_track_remove_key(m, kX, 10));
  ASSERT_EQ(m.tracks.size(), 1u);
  EXPECT_EQ(m.tracks[0].property, kX);
}

TEST(MotionKeyFrames, SortedAndDistinct) {
  Motion m;
  m.tracks.push_back(track_of(kX, {{0, 1}, {10, 2}, {30, 3}}));
  m.tracks.push_back(track_of(kAlpha, {{5, 1}, {10, 2}}));
  m.tracks.push_back(track_of(kY, {{40, 0}, {2, 0}}));  // unsorted on purpose
  EXPECT_EQ(motion_key_frames(m), (std::vector<std::uint32_t>{0, 2, 5, 10, 30, 40}));
  EXPECT_TRUE(motion_key_frames(Motion{}).empty());
}

TEST(MotionXyKeySpan, SpansTheKeysOfXAndYOnly) {
  Motion m;
  EXPECT_EQ(motion_xy_key_span(m), std::nullopt);
  m.tracks.push_back(track_of(kAlpha, {{0, 1}, {99, 1}}));
  EXPECT_EQ(motion_xy_key_span(m), std::nullopt);
  m.tracks.push_back(track_of(kY, {{4, 0}, {12, 0}}));
  EXPECT_EQ(motion_xy_key_span(m), (MotionKeySpan{4, 12}));
  m.tracks.push_back(track_of(kX, {{2, 0}, {8, 0}}));
  EXPECT_EQ(motion_xy_key_span(m), (MotionKeySpan{2, 12}));
}

TEST(MotionRemapFilterSlots, RemovedFilterTakesItsTracksAlong) {
  Motion m;
  m.tracks.push_back(track_of(kX, {{0, 1}}));
  m.tracks.push_back(track_of(filter_field(0, FilterField::blur_x), {{0, 1}}));
  m.tracks.push_back(track_of(filter_field(0, FilterField::angle), {{0, 2}}));
  m.tracks.push_back(track_of(filter_field(1, FilterField::blur_x), {{0, 3}}));
  m.tracks.push_back(track_of(filter_field(1, FilterField::quality), {{0, 3}}));
  const std::vector<std::optional<std::uint8_t>> map = {std::nullopt, 0};
  motion_remap_filter_slots(m, map);
  ASSERT_EQ(m.tracks.size(), 3u);
  EXPECT_EQ(m.tracks[0].property, kX);
  EXPECT_EQ(m.tracks[1].property, filter_field(0, FilterField::blur_x));
  EXPECT_EQ(m.tracks[1].keys[0].value, 3);
  EXPECT_EQ(m.tracks[2].property, filter_field(0, FilterField::quality));
}

TEST(MotionRemapFilterSlots, SwapsResortAndOddMapsDrop) {
  Motion m;
  m.tracks.push_back(track_of(kAlpha, {{0, 1}}));
  m.tracks.push_back(track_of(filter_field(0, FilterField::blur_x), {{0, 10}}));
  m.tracks.push_back(track_of(filter_field(1, FilterField::blur_x), {{0, 11}}));
  m.tracks.push_back(track_of(filter_field(2, FilterField::blur_x), {{0, 12}}));
  m.tracks.push_back(track_of(filter_field(3, FilterField::blur_x), {{0, 13}}));
  // 0 ↔ 1; slot 2 moves to 16 (no such slot); slot 3 lies beyond the map.
  const std::vector<std::optional<std::uint8_t>> map = {1, 0, 16};
  motion_remap_filter_slots(m, map);
  ASSERT_EQ(m.tracks.size(), 3u);
  EXPECT_EQ(m.tracks[0].property, kAlpha);
  EXPECT_EQ(m.tracks[1].property, filter_field(0, FilterField::blur_x));
  EXPECT_EQ(m.tracks[1].keys[0].value, 11);
  EXPECT_EQ(m.tracks[2].property, filter_field(1, FilterField::blur_x));
  EXPECT_EQ(m.tracks[2].keys[0].value, 10);

  // Two filters mapped onto one slot: the track that sorts first stays.
  const std::vector<std::optional<std::uint8_t>> merge = {0, 0};
  motion_remap_filter_slots(m, merge);
  ASSERT_EQ(m.tracks.size(), 2u);
  EXPECT_EQ(m.tracks[1].keys[0].value, 11);
}

TEST(MotionPathNormalized, LinesAndQuadraticsBecomeCubics) {
  const Path in{PathCmd::move_to({0, 0}), PathCmd::line_to({30, 0}),
                PathCmd::quad_to({30, 30}, {60, 0})};
  const auto out = motion_path_normalized(in);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->size(), 3u);
  EXPECT_EQ(out->tag(0), PathTag::MoveTo);
  EXPECT_EQ(out->tag(1), PathTag::CubicTo);
  EXPECT_EQ(out->tag(2), PathTag::CubicTo);
  expect_near((*out)[1].p[0], {10, 0});
  expect_near((*out)[1].p[1], {20, 0});
  EXPECT_EQ((*out)[1].p[2], (Vec2{30, 0}));
  expect_near((*out)[2].p[0], {30, 20});
  expect_near((*out)[2].p[1], {40, 20});
  EXPECT_EQ((*out)[2].p[2], (Vec2{60, 0}));
}

TEST(MotionPathNormalized, ShapesOfInput) {
  struct Case {
    const char* what;
    Path in;
    std::optional<Path> out;
  };
  const PathCmd c1 = PathCmd::cubic_to({1, 2}, {3, 4}, {5, 6});
  const PathCmd c2 = PathCmd::cubic_to({7, 8}, {9, 10}, {11, 12});
  const Case cases[] = {
      {"already normal", Path{PathCmd::move_to({0, 0}), c1, c2},
       Path{PathCmd::move_to({0, 0}), c1, c2}},
      {"second subpath dropped", Path{PathCmd::move_to({0, 0}), c1, PathCmd::move_to({50, 50}), c2},
       Path{PathCmd::move_to({0, 0}), c1}},
      {"moves before any segment restart the path",
       Path{PathCmd::move_to({9, 9}), PathCmd::move_to({0, 0}), c1},
       Path{PathCmd::move_to({0, 0}), c1}},
      {"a segment first gets a move at the origin", Path{c1, c2},
       Path{PathCmd::move_to({0, 0}), c1, c2}},
      {"close ends the walk", Path{PathCmd::move_to({5, 6}), c1, PathCmd::close(), c2},
       Path{PathCmd::move_to({5, 6}), c1}},
      {"only a move", Path{PathCmd::move_to({1, 1})}, std::nullopt},
      {"move then close", Path{PathCmd::move_to({1, 1}), PathCmd::close()}, std::nullopt},
      {"empty", Path{}, std::nullopt},
      {"no length", Path{PathCmd::move_to({1, 1}), PathCmd::line_to({1, 1})}, std::nullopt},
      {"point beyond the limit", Path{PathCmd::move_to({0, 0}), PathCmd::line_to({2e6f, 0})},
       std::nullopt},
      {"move beyond the limit", Path{PathCmd::move_to({0, -2e6f}), c1}, std::nullopt},
      {"NaN control", Path{PathCmd::move_to({0, 0}), PathCmd::cubic_to({kNaN, 0}, {1, 1}, {2, 2})},
       std::nullopt},
      {"infinite end", Path{PathCmd::move_to({0, 0}), PathCmd::line_to({kInf, 0})}, std::nullopt},
      {"bad point in a dropped subpath",
       Path{PathCmd::move_to({0, 0}), c1, PathCmd::move_to({kNaN, 0}), c2},
       Path{PathCmd::move_to({0, 0}), c1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(motion_path_normalized(c.in), c.out) << c.what;
  }
}

TEST(MotionPathNormalized, ClosedTriangleGetsACubicBackToItsStart) {
  const Path tri{PathCmd::move_to({0, 0}), PathCmd::line_to({30, 0}), PathCmd::line_to({0, 30}),
                 PathCmd::close()};
  const auto out = motion_path_normalized(tri);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->size(), 4u);
  EXPECT_EQ(out->tag(3), PathTag::CubicTo);
  expect_near((*out)[3].p[0], {0, 20});
  expect_near((*out)[3].p[1], {0, 10});
  EXPECT_EQ((*out)[3].p[2], (Vec2{0, 0}));

  // Already back at the start: no closing segment.
  const Path back{PathCmd::move_to({0, 0}), PathCmd::line_to({30, 0}), PathCmd::line_to({0, 30}),
                  PathCmd::line_to({0, 0}), PathCmd::close()};
  EXPECT_EQ(motion_path_normalized(back)->size(), 4u);
}

TEST(MotionPathNormalized, LimitsAreInclusiveAndLongPathsAreCut) {
  EXPECT_TRUE(
      motion_path_normalized(Path{PathCmd::move_to({-1e6f, 0}), PathCmd::line_to({1e6f, 1e6f})}));

  Path longer;
  longer.move_to({0, 0});
  for (int i = 1; i <= 1500; ++i)
    longer.line_to({float(i), float(i % 2)});
  longer.line_to({kNaN, 0});  // past the cut: never looked at
  const auto out = motion_path_normalized(longer);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->size(), 1 + kMaxMotionPathSegments);
  EXPECT_EQ(out->back().p[2], (Vec2{1000, 0}));
}

// A motion with X keys at 0 and 20 and a path of a move and four cubics.
Motion pinned_motion(std::vector<MotionPin> pins) {
  Motion m;
  m.tracks.push_back(track_of(kX, {{0, 0}, {20, 100}}));
  Path p;
  p.move_to({0, 0});
  for (int i = 1; i <= 4; ++i)
    p.line_to({float(i * 25), 0});
  m.path = *motion_path_normalized(p);
  m.pins = std::move(pins);
  return m;
}

TEST(MotionPathPins, PinsThatCannotStandAreSkipped) {
  const Motion m = pinned_motion({
      {0, 1},   // at the first key frame
      {20, 2},  // at the last key frame
      {5, 0},   // on the path's first anchor
      {5, 4},   // on its last command
      {5, 2},   // kept
      {8, 2},   // anchor not after the kept pin's
      {4, 3},   // frame not after the kept pin's
      {10, 3},  // kept
      {25, 3},  // beyond the span
  });
  EXPECT_EQ(motion_path_pins(m), (std::vector<MotionPin>{{5, 2}, {10, 3}}));
  EXPECT_FALSE(motion_is_normalized(m));
}

TEST(MotionPathPins, NoPathOrNoXYKeysMeansNoPins) {
  Motion no_path = pinned_motion({{5, 2}});
  no_path.path.reset();
  EXPECT_TRUE(motion_path_pins(no_path).empty());

  Motion no_keys = pinned_motion({{5, 2}});
  no_keys.tracks[0].property = kAlpha;
  EXPECT_TRUE(motion_path_pins(no_keys).empty());

  // The span counts Y keys too.
  Motion with_y = pinned_motion({{22, 2}});
  with_y.tracks.push_back(track_of(kY, {{0, 0}, {30, 0}}));
  EXPECT_EQ(motion_path_pins(with_y), (std::vector<MotionPin>{{22, 2}}));
}

TEST(MotionIsNormalized, EachRuleCanFail) {
  const Motion good = pinned_motion({{5, 2}});
  ASSERT_TRUE(motion_is_normalized(good));
  EXPECT_TRUE(motion_is_normalized(Motion{}));

  struct Case {
    const char* what;
    void (*spoil)(Motion&);
  };
  const Case cases[] = {
      {"path with a line",
       [](Motion& m) {
         m.path->set(1, PathCmd::line_to({25, 0}));
       }},
      {"path out of range",
       [](Motion& m) {
         m.path->set(4, PathCmd::cubic_to({0, 0}, {0, 0}, {3e6f, 0}));
       }},
      {"pin that cannot stand",
       [](Motion& m) {
         m.pins.push_back({4, 3});
       }},
      {"empty track",
       [](Motion& m) {
         m.tracks.push_back(Track{kAlpha, {}});
       }},
      {"value out of range",
       [](Motion& m) {
         m.tracks.push_back(track_of(kAlpha, {{0, 101}}));
       }},
      {"value not finite", [](Motion& m) { m.tracks[0].keys[1].value = kNaN; }},
      {"frames not increasing", [](Motion& m) { m.tracks[0].keys[1].frame = 0; }},
      {"tracks out of order",
       [](Motion& m) {
         m.tracks.insert(m.tracks.begin(), track_of(kY, {{0, 0}}));
       }},
      {"two tracks for one property",
       [](Motion& m) {
         m.tracks.push_back(track_of(kX, {{3, 0}}));
       }},
  };
  for (const Case& c : cases) {
    Motion m = good;
    c.spoil(m);
    EXPECT_FALSE(motion_is_normalized(m)) << c.what;
    motion_normalize(m);
    EXPECT_TRUE(motion_is_normalized(m)) << c.what;
  }

  // Stepped values that are not whole still pass the check; the repair rounds them.
  Motion stepped;
  stepped.tracks.push_back(track_of(filter_field(0, FilterField::quality), {{0, 2.4f}}));
  EXPECT_TRUE(motion_is_normalized(stepped));
  motion_normalize(stepped);
  EXPECT_EQ(stepped.tracks[0].keys[0].value, 2);
}

TEST(MotionNormalize, TracksComeOutInPropertyOrder) {
  std::vector<PropertyId> ordered;
  for (int p = 0; p < kElementPropertyCount; ++p) {
    ordered.push_back(PropertyId::element(static_cast<ElementProperty>(p)));
  }
  for (std::uint8_t slot : {0, 1}) {
    for (int f = 0; f <= static_cast<int>(FilterField::hide_object); ++f) {
      const auto ff = static_cast<FilterField>(f);
      if (ff == FilterField::color) {
        for (int c = 0; c < 3; ++c) {
          for (int ch = 0; ch < 4; ++ch) {
            ordered.push_back(PropertyId::filter(slot, ff, static_cast<FilterColor>(c),
                                                 static_cast<ColorChannel>(ch)));
          }
        }
        for (std::uint8_t stop = 0; stop < 15; ++stop) {
          for (int ch = 0; ch < 4; ++ch) {
            ordered.push_back(PropertyId::filter(slot, ff, FilterColor::stop,
                                                 static_cast<ColorChannel>(ch), stop));
          }
        }
      } else {
        ordered.push_back(filter_field(slot, ff));
      }
    }
  }
  ASSERT_EQ(ordered.size(), 20u + 2 * 85);

  Motion m;
  // A fixed scramble: every 7th property in turn, wrapping around.
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    m.tracks.push_back(track_of(ordered[(i * 7) % ordered.size()], {{0, 1}}));
  }
  motion_normalize(m);
  ASSERT_EQ(m.tracks.size(), ordered.size());
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    EXPECT_EQ(m.tracks[i].property, ordered[i]) << i;
    EXPECT_EQ(property_order(m.tracks[i].property), i);
  }
  EXPECT_EQ(m.tracks[20].property, filter_field(0, FilterField::blur_x));
  EXPECT_EQ(m.tracks[104].property, filter_field(0, FilterField::hide_object));
  EXPECT_EQ(m.tracks[105].property, filter_field(1, FilterField::blur_x));
}

TEST(MotionNormalize, DuplicateTrackKeepsTheFirst) {
  Motion m;
  m.tracks.push_back(track_of(kAlpha, {{0, 10}}));
  m.tracks.push_back(track_of(kX, {{0, 1}}));
  m.tracks.push_back(track_of(kAlpha, {{0, 20}}));
  motion_normalize(m);
  ASSERT_EQ(m.tracks.size(), 2u);
  EXPECT_EQ(m.tracks[1].property, kAlpha);
  EXPECT_EQ(m.tracks[1].keys[0].value, 10);
}

TEST(MotionNormalize, KeysAreSortedAndTheFirstOfAFrameStays) {
  Motion m;
  m.tracks.push_back(track_of(kX, {{10, 1}, {5, 2}, {5, 3}, {20, 4}}));
  m.tracks[0].keys[1].ease = Easing::preset(EasingKind::QuadIn);
  motion_normalize(m);
  const auto& keys = m.tracks[0].keys;
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].frame, 5u);
  EXPECT_EQ(keys[0].value, 2);
  EXPECT_EQ(keys[0].ease, Easing::preset(EasingKind::QuadIn));
  EXPECT_EQ(keys[1].frame, 10u);
  EXPECT_EQ(keys[2].frame, 20u);
}

TEST(MotionNormalize, KeyValuesAreCleaned) {
  Motion m;
  m.tracks.push_back(track_of(kSkew, {{0, kNaN}, {1, 120}, {2, kInf}, {3, -kInf}, {4, -0.0f}}));
  m.tracks.push_back(track_of(filter_field(0, FilterField::inner), {{0, 0.4f}, {1, 0.5f}}));
  m.tracks.push_back(track_of(kAlpha, {{0, kNaN}}));  // nothing left: removed
  motion_normalize(m);
  ASSERT_EQ(m.tracks.size(), 2u);
  ASSERT_EQ(m.tracks[0].keys.size(), 2u);
  EXPECT_EQ(m.tracks[0].keys[0].frame, 1u);
  EXPECT_EQ(m.tracks[0].keys[0].value, 89);
  EXPECT_EQ(m.tracks[0].keys[1].value, 0);
  EXPECT_EQ(m.tracks[1].keys[0].value, 0);
  EXPECT_EQ(m.tracks[1].keys[1].value, 1);
}

TEST(MotionNormalize, LongTracksAreCut) {
  Motion m;
  Track t{kX, {}};
  for (std::uint32_t i = 0; i < kMaxTrackKeys + 5; ++i)
    t.keys.push_back({Easing{}, i, 0});
  m.tracks.push_back(std::move(t));
  motion_normalize(m);
  ASSERT_EQ(m.tracks[0].keys.size(), kMaxTrackKeys);
  EXPECT_EQ(m.tracks[0].keys.back().frame, kMaxTrackKeys - 1);
}

TEST(MotionNormalize, UnusablePathIsRemovedWithItsPins) {
  Motion m = pinned_motion({{5, 2}});
  m.path = Path{PathCmd::move_to({0, 0}), PathCmd::line_to({2e6f, 0}), PathCmd::line_to({3, 3})};
  motion_normalize(m);
  EXPECT_FALSE(m.path);
  EXPECT_TRUE(m.pins.empty());
}

TEST(MotionNormalize, PinsAreSortedDedupedAndCleaned) {
  Motion m = pinned_motion({{10, 3}, {5, 2}, {5, 1}, {0, 1}});
  motion_normalize(m);
  EXPECT_EQ(m.pins, (std::vector<MotionPin>{{5, 2}, {10, 3}}));
}

TEST(MotionNormalize, OnlyTheFirstThousandPinsAreLookedAt) {
  std::vector<MotionPin> pins(kMaxMotionPins, MotionPin{0, 1});  // none can stand
  pins.push_back({5, 2});                                        // could stand, but comes too late
  Motion m = pinned_motion(pins);
  motion_normalize(m);
  EXPECT_TRUE(m.pins.empty());

  pins.pop_back();
  pins.pop_back();
  pins.push_back({5, 2});
  Motion in_time = pinned_motion(pins);
  motion_normalize(in_time);
  EXPECT_EQ(in_time.pins, (std::vector<MotionPin>{{5, 2}}));
}

// A small deterministic generator for messy motions.
struct Lcg {
  std::uint64_t s;
  std::uint32_t next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(s >> 33);
  }
  std::uint32_t below(std::uint32_t n) { return next() % n; }
};

float messy_value(Lcg& r) {
  switch (r.below(8)) {
    case 0:
      return kNaN;
    case 1:
      return r.below(2) ? kInf : -kInf;
    case 2:
      return -0.0f;
    default:
      return (float(r.below(4001)) - 2000.0f) / 3.0f;
  }
}

Vec2 messy_point(Lcg& r) {
  if (r.below(40) == 0) return {kNaN, 0};
  if (r.below(40) == 0) return {2e6f, 0};
  return {float(r.below(200)) - 100.0f, float(r.below(200)) - 100.0f};
}

Motion messy_motion(Lcg& r) {
  const PropertyId ids[] = {
      kX,
      kY,
      kAlpha,
      kSkew,
      filter_field(0, FilterField::quality),
      filter_field(1, FilterField::blur_x),
      filter_field(0, FilterField::inner),
      PropertyId::filter(2, FilterField::color, FilterColor::stop, ColorChannel::alpha, 3)};
  Motion m;
  const std::uint32_t tracks = r.below(6);
  for (std::uint32_t t = 0; t < tracks; ++t) {
    Track track{ids[r.below(std::size(ids))], {}};
    const std::uint32_t keys = r.below(6);
    for (std::uint32_t k = 0; k < keys; ++k) {
      track.keys.push_back(
          {Easing::preset(static_cast<EasingKind>(r.below(7))), r.below(30), messy_value(r)});
    }
    m.tracks.push_back(std::move(track));
  }
  if (r.below(3) != 0) {
    Path p;
    const std::uint32_t cmds = r.below(8);
    for (std::uint32_t c = 0; c < cmds; ++c) {
      switch (r.below(5)) {
        case 0:
          p.move_to(messy_point(r));
          break;
        case 1:
          p.line_to(messy_point(r));
          break;
        case 2:
          p.quad_to(messy_point(r), messy_point(r));
          break;
        case 3:
          p.cubic_to(messy_point(r), messy_point(r), messy_point(r));
          break;
        default:
          p.close();
          break;
      }
    }
    m.path = std::move(p);
  }
  const std::uint32_t pins = r.below(6);
  for (std::uint32_t i = 0; i < pins; ++i)
    m.pins.push_back({r.below(30), r.below(8)});
  return m;
}

TEST(MotionNormalize, RepairGivesTheNormalFormAndChangesNothingTheSecondTime) {
  Lcg r{12345};
  int had_path = 0;
  int had_pins = 0;
  for (int i = 0; i < 500; ++i) {
    Motion m = messy_motion(r);
    motion_normalize(m);
    ASSERT_TRUE(motion_is_normalized(m)) << "case " << i;
    const Motion once = m;
    motion_normalize(m);
    ASSERT_TRUE(motion_eq(m, once)) << "case " << i;
    had_path += m.path.has_value();
    had_pins += !m.pins.empty();
  }
  // The generator reaches the interesting shapes.
  EXPECT_GT(had_path, 50);
  EXPECT_GT(had_pins, 5);
}

}  // namespace
}  // namespace kestrova
