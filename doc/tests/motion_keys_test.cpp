#include "doc/motion_keys.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "doc/document.hpp"
#include "doc/equality.hpp"
#include "doc/motion_edit.hpp"
#include "doc/motion_eval.hpp"
#include "doc/motion_normal.hpp"

namespace kestrova {
namespace {

const PropertyId kX = PropertyId::element(ElementProperty::x);
const PropertyId kY = PropertyId::element(ElementProperty::y);
const PropertyId kRotation = PropertyId::element(ElementProperty::rotation);
const PropertyId kAlpha = PropertyId::element(ElementProperty::alpha);
const PropertyId kBlur0 = PropertyId::filter(0, FilterField::blur_x);
const PropertyId kBlur1 = PropertyId::filter(1, FilterField::blur_x);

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

std::vector<std::uint32_t> frames_of(const Track& t) {
  std::vector<std::uint32_t> out;
  for (const PropertyKey& k : t.keys)
    out.push_back(k.frame);
  return out;
}

// Field by field, so a failure names what differs.
void expect_same_motion(const Motion& got, const Motion& want) {
  EXPECT_EQ(got.target, want.target);
  EXPECT_EQ(got.tracks, want.tracks);
  EXPECT_EQ(got.path, want.path);
  EXPECT_EQ(got.orient, want.orient);
  EXPECT_EQ(got.pins, want.pins);
  EXPECT_EQ(got.keep_area, want.keep_area);
}

// MoveTo then three cubics: anchors 1 and 2 can be pinned.
Path pinnable_path() {
  Path p;
  p.move_to({0, 0});
  p.cubic_to({10, 0}, {20, 0}, {30, 0});
  p.cubic_to({40, 0}, {50, 10}, {60, 10});
  p.cubic_to({70, 10}, {80, 20}, {90, 20});
  return p;
}

Motion pinned_motion() {
  Motion m;
  m.tracks = {track_of(kX, {{0, 0}, {10, 30}, {20, 90}}),
              track_of(kY, {{0, 0}, {10, 0}, {20, 20}})};
  m.path = pinnable_path();
  m.pins = {{10, 1}};
  return m;
}

// ---- moving keys ----------------------------------------------------------

TEST(MotionKeys, MoveIsLimitedByNeighboursFrameZeroAndTheSpan) {
  struct Case {
    const char* what;
    std::vector<Track> tracks;
    std::vector<MotionKeyRef> request;
    std::int64_t wanted;
    std::uint32_t last;
    std::int64_t shift;
    std::vector<std::vector<std::uint32_t>> frames;  // per track, after the move
  };
  const Case cases[] = {
      {"blocked by the key on the next frame",
       {track_of(kX, {{0, 0}, {5, 1}, {6, 2}})},
       {{kX, 5}},
       5,
       100,
       0,
       {{0, 5, 6}}},
      {"two adjacent keys move together up to the next unselected key",
       {track_of(kX, {{0, 0}, {5, 1}, {6, 2}, {10, 3}})},
       {{kX, 6}, {kX, 5}},
       10,
       100,
       3,
       {{0, 8, 9, 10}}},
      {"earlier only as far as frame 0",
       {track_of(kX, {{3, 0}, {10, 1}, {20, 2}})},
       {{kX, 3}, {kX, 10}},
       -100,
       100,
       -3,
       {{0, 7, 20}}},
      {"earlier up to the previous unselected key",
       {track_of(kX, {{3, 0}, {10, 1}})},
       {{kX, 10}},
       -100,
       100,
       -6,
       {{3, 4}}},
      {"not past the span's last frame",
       {track_of(kX, {{0, 0}, {10, 1}})},
       {{kX, 10}},
       20,
       15,
       5,
       {{0, 15}}},
      {"a key beyond the span cannot move later",
       {track_of(kX, {{0, 0}, {20, 1}})},
       {{kX, 20}},
       5,
       15,
       0,
       {{0, 20}}},
      {"a key beyond the span can move earlier",
       {track_of(kX, {{0, 0}, {20, 1}})},
       {{kX, 20}},
       -5,
       15,
       -5,
       {{0, 15}}},
      {"the tightest track decides",
       {track_of(kX, {{0, 0}, {10, 1}}), track_of(kAlpha, {{0, 0}, {12, 1}, {14, 2}})},
       {{kX, 10}, {kAlpha, 12}},
       5,
       100,
       1,
       {{0, 11}, {0, 13, 14}}},
      {"missing and repeated requests are ignored",
       {track_of(kX, {{0, 0}, {10, 1}})},
       {{kX, 10}, {kX, 10}, {kX, 11}, {kY, 10}},
       2,
       100,
       2,
       {{0, 12}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Motion m;
    m.tracks = c.tracks;
    const Motion before = m;
    EXPECT_EQ(motion_key_shift_limit(m, c.request, c.wanted, c.last), c.shift);
    const MotionKeyMove move = motion_move_keys(m, c.request, c.wanted, c.last);
    EXPECT_EQ(move.shift, c.shift);
    ASSERT_EQ(m.tracks.size(), c.frames.size());
    for (std::size_t i = 0; i < m.tracks.size(); ++i)
      EXPECT_EQ(frames_of(m.tracks[i]), c.frames[i]);
    if (c.shift == 0) expect_same_motion(m, before);
  }
}

TEST(MotionKeys, MoveReportsTheKeysAtTheirNewFramesInPropertyOrder) {
  Motion m;
  m.tracks = {track_of(kX, {{0, 0}, {10, 1}}), track_of(kAlpha, {{0, 0}, {4, 1}, {8, 2}})};
  const std::vector<MotionKeyRef> request{{kAlpha, 8}, {kX, 10}, {kAlpha, 4}};
  const MotionKeyMove move = motion_move_keys(m, request, 3, 100);
  EXPECT_EQ(move.shift, 3);
  EXPECT_EQ(move.selection, (std::vector<MotionKeyRef>{{kX, 13}, {kAlpha, 7}, {kAlpha, 11}}));
  // The values travel with their keys.
  EXPECT_EQ(m.tracks[1].keys[1].value, 1);
  EXPECT_EQ(m.tracks[1].keys[2].value, 2);
}

TEST(MotionKeys, MovingOnlyMissingKeysChangesNothingAndReportsNoMove) {
  Motion m = pinned_motion();
  const Motion before = m;
  const std::vector<MotionKeyRef> request{{kX, 3}, {kAlpha, 10}, {kBlur0, 0}};
  EXPECT_EQ(motion_key_shift_limit(m, request, 7, 100), 0);
  const MotionKeyMove move = motion_move_keys(m, request, 7, 100);
  EXPECT_EQ(move.shift, 0);
  EXPECT_TRUE(move.selection.empty());
  expect_same_motion(m, before);
}

TEST(MotionKeys, PinnedPositionMovesAsOne) {
  Motion m = pinned_motion();
  ASSERT_EQ(motion_path_pins(m), (std::vector<MotionPin>{{10, 1}}));
  const std::vector<MotionKeyRef> request{{kX, 10}};
  EXPECT_EQ(motion_resolve_keys(m, request), (std::vector<MotionKeyRef>{{kX, 10}, {kY, 10}}));

  const MotionKeyMove move = motion_move_keys(m, request, 3, 20);
  EXPECT_EQ(move.shift, 3);
  EXPECT_EQ(move.selection, (std::vector<MotionKeyRef>{{kX, 13}, {kY, 13}}));
  EXPECT_EQ(frames_of(m.tracks[0]), (std::vector<std::uint32_t>{0, 13, 20}));
  EXPECT_EQ(frames_of(m.tracks[1]), (std::vector<std::uint32_t>{0, 13, 20}));
  EXPECT_EQ(m.pins, (std::vector<MotionPin>{{13, 1}}));
}

TEST(MotionKeys, ResolvingAMissingXKeyOnAPinnedFrameStillBringsItsPartner) {
  Motion m = pinned_motion();
  m.tracks[0] = track_of(kX, {{0, 0}, {20, 90}});  // Y keeps its key on the pinned frame
  ASSERT_EQ(motion_path_pins(m).size(), 1u);
  const std::vector<MotionKeyRef> request{{kX, 10}, {kAlpha, 0}};
  EXPECT_EQ(motion_resolve_keys(m, request), (std::vector<MotionKeyRef>{{kY, 10}}));
  // Without the pin only existing keys count.
  m.pins.clear();
  EXPECT_TRUE(motion_resolve_keys(m, request).empty());
}

TEST(MotionKeys, ResolveReadsAtMostTheFirst40000Requests) {
  Motion m;
  m.tracks = {track_of(kX, {{0, 0}, {5, 1}})};
  std::vector<MotionKeyRef> request(kMaxKeyRequest, MotionKeyRef{kX, 1});
  request.push_back({kX, 5});
  EXPECT_TRUE(motion_resolve_keys(m, request).empty());
  request[0] = {kX, 5};
  EXPECT_EQ(motion_resolve_keys(m, request), (std::vector<MotionKeyRef>{{kX, 5}}));
}

// ---- rescaling ------------------------------------------------------------

TEST(MotionKeys, RescaleMapsKeysToTheNearestFrameOfTheNewSpan) {
  struct Case {
    const char* what;
    std::vector<K> keys;
    std::uint32_t from, to;
    std::vector<std::pair<std::uint32_t, float>> want;
  };
  const Case cases[] = {
      {"halved", {{0, 0}, {10, 1}, {20, 2}}, 21, 11, {{0, 0}, {5, 1}, {10, 2}}},
      {"squeezed to three frames", {{0, 0}, {10, 1}, {20, 2}}, 21, 3, {{0, 0}, {1, 1}, {2, 2}}},
      {"doubled", {{0, 0}, {5, 1}, {10, 2}}, 11, 21, {{0, 0}, {10, 1}, {20, 2}}},
      {"crowded keys: frame 0 keeps the first, the last two fit",
       {{0, 0}, {1, 10}, {2, 20}, {3, 30}, {4, 40}},
       5,
       3,
       {{0, 0}, {1, 30}, {2, 40}}},
      {"a key beyond the old span is only scaled, growing",
       {{0, 0}, {10, 1}, {15, 2}},
       11,
       21,
       {{0, 0}, {20, 1}, {30, 2}}},
      {"a key beyond the old span is only scaled, shrinking",
       {{0, 0}, {10, 1}, {15, 2}},
       11,
       6,
       {{0, 0}, {5, 1}, {8, 2}}},
      {"halves round up", {{0, 0}, {1, 1}, {3, 2}}, 5, 3, {{0, 0}, {1, 1}, {2, 2}}},
      {"to length 0 only the first key stays", {{0, 7}, {2, 8}, {4, 9}}, 5, 0, {{0, 7}}},
      // f·B overflows 32 bits: saturated, and the later key takes the earlier one's place.
      {"huge frames saturate",
       {{0, 0}, {1, 1}, {4'000'000'000u, 2}, {4'000'000'001u, 3}},
       3,
       4'000'000'000u,
       {{0, 0}, {2'000'000'000u, 1}, {0xFFFFFFFFu, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Motion m;
    Track t{kAlpha, {}};
    for (const K& k : c.keys)
      t.keys.push_back({Easing::preset(k.ease), k.frame, k.value});
    m.tracks = {t};
    motion_rescale_keys(m, c.from, c.to);
    std::vector<std::pair<std::uint32_t, float>> got;
    for (const PropertyKey& k : m.tracks[0].keys)
      got.emplace_back(k.frame, k.value);
    EXPECT_EQ(got, c.want);
  }
}

TEST(MotionKeys, RescaleThatCannotApplyLeavesTheMotionAlone) {
  const std::pair<std::uint32_t, std::uint32_t> spans[] = {{0, 10}, {1, 10}, {11, 11}};
  for (const auto& [from, to] : spans) {
    Motion m = pinned_motion();
    const Motion before = m;
    motion_rescale_keys(m, from, to);
    SCOPED_TRACE(testing::Message() << from << " -> " << to);
    expect_same_motion(m, before);
  }
}

TEST(MotionKeys, RescaledPinsFollowTheirXKeys) {
  Motion m = pinned_motion();
  // A second pin on a frame without an X key maps by the formula.
  m.pins = {{10, 1}, {12, 2}};
  ASSERT_EQ(motion_path_pins(m).size(), 2u);
  motion_rescale_keys(m, 21, 11);
  EXPECT_EQ(frames_of(m.tracks[0]), (std::vector<std::uint32_t>{0, 5, 10}));
  EXPECT_EQ(m.pins, (std::vector<MotionPin>{{5, 1}, {6, 2}}));

  // Squeezed so that both pins land on one frame: only the first is kept.
  Motion squeezed = pinned_motion();
  squeezed.pins = {{10, 1}, {11, 2}};
  squeezed.tracks[0] = track_of(kX, {{0, 0}, {20, 90}});
  motion_rescale_keys(squeezed, 21, 5);
  EXPECT_EQ(squeezed.pins, (std::vector<MotionPin>{{2, 1}}));
}

// ---- joining --------------------------------------------------------------

Element at_x(float x) {
  Element e;
  e.id = 7;
  e.transform = Affine::translate(x, 0);
  return e;
}

Element instance_with_blurs(std::initializer_list<float> blur_x) {
  Element e = at_x(0);
  SymbolInstance s;
  for (float b : blur_x)
    s.filters.push_back({BlurFilter{1, b, 5}, true});
  e.kind = s;
  return e;
}

struct JoinedKey {
  std::uint32_t frame;
  float value;
  EasingKind ease = EasingKind::Linear;
  friend bool operator==(const JoinedKey&, const JoinedKey&) = default;
};

std::vector<JoinedKey> keys_of(const Track& t) {
  std::vector<JoinedKey> out;
  for (const PropertyKey& k : t.keys)
    out.push_back({k.frame, k.value, k.ease.kind});
  return out;
}

std::ostream& operator<<(std::ostream& os, const JoinedKey& k) {
  return os << "(" << static_cast<int>(k.ease) << ", " << k.frame << ", " << k.value << ")";
}

class MotionJoin : public testing::Test {};

TEST_F(MotionJoin, ElementsThatDifferOnlyInXGiveOneTrackHeldToTheSeam) {
  struct Case {
    std::uint32_t z;
    std::vector<JoinedKey> want;
  };
  const Case cases[] = {
      {2, {{0, 10}, {1, 10}, {2, 30}}},
      {6, {{0, 10}, {5, 10}, {6, 30}}},
      {1, {{0, 10}, {1, 30}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    const auto joined = motion_join(Motion{}, at_x(10), c.z, Motion{}, at_x(30));
    ASSERT_TRUE(joined);
    ASSERT_EQ(joined->tracks.size(), 1u);
    EXPECT_EQ(joined->tracks[0].property, kX);
    EXPECT_EQ(keys_of(joined->tracks[0]), c.want);
  }
}

TEST_F(MotionJoin, EqualElementsWithoutTracksNeedNoTrack) {
  const auto joined = motion_join(Motion{}, at_x(10), 5, Motion{}, at_x(10.00005f));
  ASSERT_TRUE(joined);
  EXPECT_TRUE(joined->tracks.empty());
}

TEST_F(MotionJoin, KeysOfBothPartsAreJoined) {
  struct Case {
    const char* what;
    std::optional<Track> first;
    std::optional<Track> second;
    float s1, s2;
    std::uint32_t z;
    std::vector<JoinedKey> want;
  };
  const Case cases[] = {
      {"first part closed at its last frame with its eased value",
       track_of(kX, {{0, 0, EasingKind::QuadIn}, {10, 100}}),
       track_of(kX, {{0, 50}, {3, 80}}),
       0,
       0,
       6,
       {{0, 0, EasingKind::QuadIn}, {5, 25}, {6, 50}, {9, 80}}},
      {"first part already keyed on its last frame",
       track_of(kX, {{0, 0}, {4, 8, EasingKind::QuadOut}, {10, 100}}),
       track_of(kX, {{0, 8}}),
       0,
       0,
       5,
       {{0, 0}, {4, 8, EasingKind::QuadOut}, {5, 8}}},
      {"every first key after the seam: closed at frame 0",
       track_of(kX, {{7, 5, EasingKind::QuadIn}, {9, 6}}),
       std::nullopt,
       0,
       5,
       5,
       {{0, 5}, {5, 5}}},
      {"a first track without keys closes with the element's value",
       Track{kX, {}},
       track_of(kX, {{0, 3}}),
       3,
       0,
       4,
       {{0, 3}, {4, 3}}},
      {"only the second part keyed",
       std::nullopt,
       track_of(kX, {{0, 20}, {2, 40}}),
       10,
       0,
       5,
       {{0, 10}, {4, 10}, {5, 20}, {7, 40}}},
      {"only the first part keyed",
       track_of(kX, {{0, 0}, {4, 12}}),
       std::nullopt,
       0,
       12,
       5,
       {{0, 0}, {4, 12}, {5, 12}}},
      {"only the first part keyed, ending elsewhere",
       track_of(kX, {{0, 0}, {2, 12}}),
       std::nullopt,
       0,
       20,
       5,
       {{0, 0}, {2, 12}, {4, 12}, {5, 20}}},
      {"the second part's frames saturate",
       track_of(kX, {{0, 1}}),
       track_of(kX, {{0, 1}, {0xFFFFFFF0u, 2}}),
       0,
       0,
       0x20,
       {{0, 1}, {0x20, 1}, {0xFFFFFFFFu, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Motion first;
    Motion second;
    if (c.first) first.tracks = {*c.first};
    if (c.second) second.tracks = {*c.second};
    const auto joined = motion_join(first, at_x(c.s1), c.z, second, at_x(c.s2));
    ASSERT_TRUE(joined);
    ASSERT_EQ(joined->tracks.size(), 1u);
    EXPECT_EQ(keys_of(joined->tracks[0]), c.want);
  }
}

TEST_F(MotionJoin, RotationContinuesWithTheSmallestJump) {
  struct Case {
    float end, start;
    std::vector<JoinedKey> want;
  };
  const Case cases[] = {
      {350, 10, {{0, 0}, {4, 350}, {5, 370}, {8, 380}}},
      {-350, 10, {{0, 0}, {4, -350}, {5, -350}, {8, -340}}},
      {0, 180, {{0, 0}, {4, 0}, {5, -180}, {8, -170}}},  // a half turn rounds away from zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    Motion first;
    first.tracks = {track_of(kRotation, {{0, 0}, {4, c.end}})};
    Motion second;
    second.tracks = {track_of(kRotation, {{0, c.start}, {3, c.start + 10}})};
    const auto joined = motion_join(first, at_x(0), 5, second, at_x(0));
    ASSERT_TRUE(joined);
    ASSERT_EQ(joined->tracks.size(), 1u);
    EXPECT_EQ(keys_of(joined->tracks[0]), c.want);
  }
}

TEST_F(MotionJoin, FilterFieldsJoinOnlyWhereBothElementsHaveThem) {
  Motion first;
  first.tracks = {track_of(kBlur0, {{0, 2}, {4, 4}}), track_of(kBlur1, {{0, 1}, {4, 2}})};
  Motion second;
  second.tracks = {track_of(kAlpha, {{0, 50}})};
  const Element e1 = instance_with_blurs({1, 1});
  const Element e2 = instance_with_blurs({8});  // no filter in slot 1
  const auto joined = motion_join(first, e1, 5, second, e2);
  ASSERT_TRUE(joined);
  ASSERT_EQ(joined->tracks.size(), 2u);
  EXPECT_EQ(joined->tracks[0].property, kAlpha);
  EXPECT_EQ(keys_of(joined->tracks[0]), (std::vector<JoinedKey>{{0, 100}, {4, 100}, {5, 50}}));
  EXPECT_EQ(joined->tracks[1].property, kBlur0);
  EXPECT_EQ(keys_of(joined->tracks[1]), (std::vector<JoinedKey>{{0, 2}, {4, 4}, {5, 8}}));

  // Elements without filter lists have no slots at all.
  EXPECT_TRUE(motion_join(first, at_x(0), 5, Motion{}, at_x(0))->tracks.empty());
}

TEST_F(MotionJoin, LongTracksAreCut) {
  Track a{kX, {}};
  Track b{kX, {}};
  for (std::uint32_t f = 0; f < 6000; ++f) {
    a.keys.push_back({Easing{}, f, static_cast<float>(f)});
    b.keys.push_back({Easing{}, f, 6000.0f + static_cast<float>(f)});
  }
  Motion first;
  first.tracks = {a};
  Motion second;
  second.tracks = {b};
  const auto joined = motion_join(first, at_x(0), 6000, second, at_x(0));
  ASSERT_TRUE(joined);
  ASSERT_EQ(joined->tracks[0].keys.size(), kMaxTrackKeys);
  EXPECT_EQ(joined->tracks[0].keys.back().frame, 9999u);
}

TEST_F(MotionJoin, ResultKeepsTheFirstMotionsSettingsWithoutPins) {
  Motion first;
  first.target = 7;
  first.orient = true;
  first.keep_area = true;
  Motion second;
  second.target = 8;
  const auto joined = motion_join(first, at_x(0), 3, second, at_x(5));
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->target, 7u);
  EXPECT_TRUE(joined->orient);
  EXPECT_TRUE(joined->keep_area);
  EXPECT_TRUE(joined->pins.empty());
  EXPECT_FALSE(joined->path);
}

TEST_F(MotionJoin, UndoingASplitGivesBackTheUnsplitTween) {
  const Motion first = pinned_motion();
  const Element e1 = at_x(0);
  const ElementPropertyValues v1 = element_property_values(e1);
  const Motion second = motion_split_tail(first, v1, 10);
  const Element e2 = motion_element_at_frame(first, e1, 10);
  ASSERT_TRUE(second.path);

  const auto joined = motion_join(first, e1, 10, second, e2);
  ASSERT_TRUE(joined);
  expect_same_motion(*joined, first);

  // The same motion but a different element: a path cannot be joined.
  Element moved = e2;
  moved.transform.m[4] += 1;
  EXPECT_FALSE(motion_join(first, e1, 10, second, moved));
  // Split at another frame: not what splitting there made.
  EXPECT_FALSE(motion_join(first, e1, 9, second, e2));
  // Without a path the keys are joined instead.
  Motion no_path = first;
  no_path.path.reset();
  no_path.pins.clear();
  const Motion plain_second = motion_split_tail(no_path, v1, 10);
  const auto unsplit =
      motion_join(no_path, e1, 10, plain_second, motion_element_at_frame(no_path, e1, 10));
  ASSERT_TRUE(unsplit);
  expect_same_motion(*unsplit, no_path);
  const auto keyed = motion_join(no_path, e1, 10, plain_second, at_x(31));
  ASSERT_TRUE(keyed);
  EXPECT_FALSE(keyed->path);
}

TEST_F(MotionJoin, AFilterTheSecondElementLacksIsNotJoined) {
  Motion first;
  first.tracks = {track_of(kBlur0, {{0, 2}, {4, 4}})};
  const Element e = instance_with_blurs({1});
  const auto joined = motion_join(first, e, 5, Motion{}, at_x(3));
  ASSERT_TRUE(joined);
  ASSERT_EQ(joined->tracks.size(), 1u);
  EXPECT_EQ(joined->tracks[0].property, kX);
  EXPECT_FALSE(motion_join(pinned_motion(), e, 5, Motion{}, e));
}

TEST_F(MotionJoin, PathsThatWereNotSplitFromEachOtherAreNotJoined) {
  const Motion with_path = pinned_motion();
  Motion plain;
  plain.tracks = {track_of(kX, {{0, 0}, {4, 5}})};
  EXPECT_FALSE(motion_join(with_path, at_x(0), 10, plain, at_x(0)));
  EXPECT_FALSE(motion_join(plain, at_x(0), 10, with_path, at_x(0)));
  EXPECT_FALSE(motion_join(with_path, at_x(0), 10, with_path, at_x(0)));
  EXPECT_FALSE(motion_join(plain, at_x(0), 0, plain, at_x(0)));
}

}  // namespace
}  // namespace kestrova
