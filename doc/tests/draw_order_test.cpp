#include "doc/draw_order.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "doc/document.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

using Keys = std::vector<DepthKey>;
using Order = std::vector<std::size_t>;

// One layer of a test timeline, top first.
struct Row {
  std::uint64_t id;
  float depth = 0;
  Keys keys = {};
  LayerKind kind = LayerKind::Normal;
  std::optional<std::uint64_t> parent = {};
};

Timeline timeline_of(const std::vector<Row>& rows) {
  Timeline timeline;
  for (const Row& row : rows) {
    Layer layer;
    layer.id = row.id;
    layer.depth = row.depth;
    layer.depth_keys = row.keys;
    layer.kind = row.kind;
    layer.parent = row.parent;
    timeline.layers.push_back(Shared<Layer>::make(std::move(layer)));
  }
  return timeline;
}

TEST(LayerDrawOrder, Table) {
  struct Case {
    std::string name;
    std::vector<Row> rows;
    std::uint32_t frame;
    Order want;
  };
  const std::vector<Case> cases = {
      {"empty timeline", {}, 0, {}},
      {"all depths 0: bottom to top",
       {{1}, {2, 0, {{5, 0}, {1, 0}}}, {3}},  // key frames out of order do not matter
       3,
       {2, 1, 0}},
      {"two deep layers first, in bottom-to-top order", {{1, 100}, {2, 0}, {3, 100}}, 0, {2, 0, 1}},
      {"deepest first", {{1, 9000}, {2, -200}, {3, 50}}, 0, {0, 2, 1}},
      {"masked layer takes its mask's depth",
       {{1, 0, {}, LayerKind::Mask}, {2, 500, {}, LayerKind::Normal, 1}, {3, 100}},
       0,
       {2, 1, 0}},
      {"parent that is no mask gives no depth",
       {{1, 300, {}, LayerKind::Folder}, {2, 0, {}, LayerKind::Normal, 1}, {3, 100}},
       0,
       {0, 2, 1}},
      {"keys decide at the frame", {{1, 0, {{0, 0}, {10, 300}}}, {2, 200}}, 5, {1, 0}},
      {"keys decide later on", {{1, 0, {{0, 0}, {10, 300}}}, {2, 200}}, 9, {0, 1}},
      {"NaN depth counts as 0 and held depths tie",
       {{1, kNaN}, {2, 20000}, {3, 10000}, {4, 0}},
       0,
       {2, 1, 3, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(layer_draw_order(timeline_of(c.rows), c.frame), c.want) << c.name;
  }
}

TEST(LayerDrawDepth, KeysInterpolateAndHold) {
  const Keys keys = {{10, 0}, {20, 100}};
  struct Case {
    std::string name;
    Keys keys;
    float depth;
    std::uint32_t frame;
    float want;
  };
  const std::vector<Case> cases = {
      {"no keys: the plain depth", {}, 42, 7, 42},
      {"between keys", keys, 0, 15, 50},
      {"on a key", keys, 0, 10, 0},
      {"before the first key", keys, 0, 3, 0},
      {"after the last key", keys, 0, 25, 100},
      {"plain depth unused with keys", keys, 999, 15, 50},
      {"quarter way", {{0, -400}, {4, 400}}, 0, 1, -200},
      {"one key", {{8, 75}}, 0, 0, 75},
      {"repeated frames: the last key at the frame", {{0, 10}, {0, 30}, {10, 30}}, 0, 0, 30},
      {"held to 10,000", {}, 20000, 0, 10000},
      {"held to -500", {}, -900, 0, -500},
      {"infinite counts as 0", {}, kInf, 0, 0},
      {"NaN key counts as 0", {{0, kNaN}, {10, 100}}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(layer_draw_depth(timeline_of({{1, c.depth, c.keys}}), 0, c.frame), c.want)
        << c.name;
  }

  // A masked layer reads its mask's keys, not its own depth.
  const Timeline masked = timeline_of(
      {{1, 0, keys, LayerKind::Mask}, {2, 900, {}, LayerKind::Normal, std::uint64_t{1}}});
  EXPECT_FLOAT_EQ(layer_draw_depth(masked, 1, 15), 50);
  EXPECT_FLOAT_EQ(layer_draw_depth(masked, 7, 15), 0) << "no such layer";
}

TEST(LayerDrawOrder, ManyLayersSortStably) {
  // Alternating depths over a list long enough for the merge passes.
  std::vector<Row> rows;
  for (std::uint64_t i = 0; i < 100; ++i)
    rows.push_back({i + 1, i % 2 == 0 ? 10.0f : 0.0f});
  const Order order = layer_draw_order(timeline_of(rows), 0);
  ASSERT_EQ(order.size(), 100u);
  // Even indices (depth 10) first, bottom to top, then the odd ones.
  for (std::size_t k = 0; k < 50; ++k) {
    EXPECT_EQ(order[k], 98 - 2 * k);
    EXPECT_EQ(order[50 + k], 99 - 2 * k);
  }
}

TEST(DepthKeysSet, Table) {
  struct Case {
    std::string name;
    Keys keys;
    std::uint32_t frame;
    float depth;
    Keys want;
  };
  const std::vector<Case> cases = {
      {"into an empty list", {}, 5, 30, {{5, 30}}},
      {"replaces the key at that frame",
       {{0, 1}, {5, 2}, {9, 3}},
       5,
       40,
       {{0, 1}, {5, 40}, {9, 3}}},
      {"inserted in order", {{0, 1}, {9, 3}}, 4, 7, {{0, 1}, {4, 7}, {9, 3}}},
      {"at the front", {{3, 1}}, 0, 7, {{0, 7}, {3, 1}}},
      {"at the end", {{3, 1}}, 8, 7, {{3, 1}, {8, 7}}},
      {"20,000 is stored as 10,000", {}, 0, 20000, {{0, 10000}}},
      {"-600 is stored as -500", {}, 0, -600, {{0, -500}}},
      {"NaN is stored as 0", {{0, 5}}, 0, kNaN, {{0, 0}}},
      {"infinity is stored as 0", {}, 2, -kInf, {{2, 0}}},
  };
  for (const Case& c : cases) {
    Keys keys = c.keys;
    depth_keys_set(keys, c.frame, c.depth);
    EXPECT_EQ(keys, c.want) << c.name;
  }
}

// Keyframes given as (start, duration, tween kind or none, has motion).
struct Span {
  std::uint32_t start;
  std::uint32_t duration;
  std::optional<TweenKind> tween = {};
  bool motion = false;
};

Layer layer_of(const std::vector<Span>& spans) {
  Layer layer;
  for (const Span& s : spans) {
    Keyframe k;
    k.start = s.start;
    k.duration = s.duration;
    if (s.tween) {
      Tween t;
      t.kind = *s.tween;
      k.tween = t;
    }
    if (s.motion) k.motion = Motion{};
    layer.keyframes.push_back(Shared<Keyframe>::make(std::move(k)));
  }
  return layer;
}

TEST(ShapeTweenAt, Table) {
  constexpr auto kShape = TweenKind::Shape;
  constexpr auto kClassic = TweenKind::Classic;
  const std::vector<Span> tween = {{0, 10, kShape}, {10, 5}};
  struct Case {
    std::string name;
    std::vector<Span> spans;
    std::uint32_t frame;
    std::optional<ShapeTweenAt> want;
  };
  const std::vector<Case> cases = {
      {"first frame of the tween", tween, 0, ShapeTweenAt{0, false}},
      {"inside the tween", tween, 6, ShapeTweenAt{0, false}},
      {"first frame of the end keyframe", tween, 10, ShapeTweenAt{0, true}},
      {"later frame of the end keyframe", tween, 11, std::nullopt},
      {"past the last keyframe", tween, 15, std::nullopt},
      {"no keyframe directly follows", {{0, 10, kShape}, {12, 5}}, 4, std::nullopt},
      {"nothing follows at all", {{0, 10, kShape}}, 4, std::nullopt},
      {"classic tween", {{0, 10, kClassic}, {10, 5}}, 4, std::nullopt},
      {"shape tween with a motion", {{0, 10, kShape, true}, {10, 5}}, 4, std::nullopt},
      {"duration 0 spans one frame", {{0, 0, kShape}, {1, 5}}, 0, ShapeTweenAt{0, false}},
      {"end of a zero-duration tween", {{0, 0, kShape}, {1, 5}}, 1, ShapeTweenAt{0, true}},
      {"a tween starting on the end keyframe wins",
       {{0, 10, kShape}, {10, 5, kShape}, {15, 5}},
       10,
       ShapeTweenAt{1, false}},
      {"before the first keyframe", {{5, 10, kShape}, {15, 5}}, 2, std::nullopt},
      {"no keyframes", {}, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shape_tween_at(layer_of(c.spans), c.frame), c.want) << c.name;
  }
}

}  // namespace
}  // namespace kestrova
