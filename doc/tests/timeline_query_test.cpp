#include "doc/timeline_query.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "doc/document.hpp"
#include "doc/motion_normal.hpp"

namespace kestrova {
namespace {

constexpr std::uint32_t kU32Max = std::numeric_limits<std::uint32_t>::max();
constexpr auto kNone = std::nullopt;

struct Span {
  std::uint32_t start;
  std::uint32_t duration;
};

Shared<Keyframe> keyframe(std::uint32_t start, std::uint32_t duration, std::string label = {}) {
  Keyframe k;
  k.start = start;
  k.duration = duration;
  k.label = std::move(label);
  return Shared<Keyframe>::make(std::move(k));
}

Layer layer_with(std::vector<Span> spans) {
  Layer layer;
  layer.id = 1;
  for (const Span& s : spans)
    layer.keyframes.push_back(keyframe(s.start, s.duration));
  return layer;
}

std::vector<Span> spans_of(const Layer& layer) {
  std::vector<Span> out;
  for (const Shared<Keyframe>& k : layer.keyframes)
    out.push_back({k->start, k->duration});
  return out;
}

bool operator==(const Span& a, const Span& b) {
  return a.start == b.start && a.duration == b.duration;
}

// One row of a test timeline, top first.
struct Row {
  std::uint64_t id;
  LayerKind kind = LayerKind::Normal;
  std::optional<std::uint64_t> parent = {};
  std::optional<std::uint64_t> rig_parent = {};
};

Timeline timeline_of(const std::vector<Row>& rows) {
  Timeline timeline;
  for (const Row& row : rows) {
    Layer layer;
    layer.id = row.id;
    layer.kind = row.kind;
    layer.parent = row.parent;
    layer.rig_parent = row.rig_parent;
    timeline.layers.push_back(Shared<Layer>::make(std::move(layer)));
  }
  return timeline;
}

// Folders with ids 1..n, each inside the one above it.
std::vector<Row> folder_chain(std::uint64_t n) {
  std::vector<Row> rows;
  for (std::uint64_t id = 1; id <= n; ++id) {
    rows.push_back({id, LayerKind::Folder, id == 1 ? kNone : std::optional(id - 1)});
  }
  return rows;
}

std::vector<std::uint64_t> ids_of(const Timeline& timeline) {
  std::vector<std::uint64_t> ids;
  for (const Shared<Layer>& layer : timeline.layers)
    ids.push_back(layer->id);
  return ids;
}

std::vector<std::optional<std::uint64_t>> parents_of(const Timeline& timeline) {
  std::vector<std::optional<std::uint64_t>> parents;
  for (const Shared<Layer>& layer : timeline.layers)
    parents.push_back(layer->parent);
  return parents;
}

Shared<Scene> scene_of_length(std::uint32_t frames) {
  Scene scene;
  Layer layer;
  layer.keyframes.push_back(keyframe(0, frames));
  scene.timeline.layers.push_back(Shared<Layer>::make(std::move(layer)));
  return Shared<Scene>::make(std::move(scene));
}

// ---- Keyframe lookup

TEST(KeyframeAt, FindsTheSpanCoveringAFrame) {
  struct Case {
    const char* name;
    std::vector<Span> spans;
    std::uint32_t frame;
    std::optional<std::size_t> slot;
  };
  const std::vector<Case> cases = {
      {"no keyframes", {}, 0, kNone},
      {"duration 0 covers its start", {{10, 0}}, 10, 0},
      {"duration 0 covers one frame only", {{10, 0}}, 11, kNone},
      {"before the first keyframe", {{10, 5}}, 9, kNone},
      {"last frame of a span", {{0, 5}, {10, 3}}, 4, 0},
      {"gap after a span's end", {{0, 5}, {10, 3}}, 5, kNone},
      {"just before the next start", {{0, 5}, {10, 3}}, 9, kNone},
      {"start of the second span", {{0, 5}, {10, 3}}, 10, 1},
      {"past the last span", {{0, 5}, {10, 3}}, 13, kNone},
      {"saturated end still covers", {{4294967290u, 100}}, 4294967294u, 0},
      {"saturated end is exclusive", {{4294967290u, 100}}, kU32Max, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Layer layer = layer_with(c.spans);
    EXPECT_EQ(keyframe_slot_at(layer, c.frame), c.slot);
    const Keyframe* found = keyframe_at(layer, c.frame);
    if (c.slot) {
      EXPECT_EQ(found, layer.keyframes[*c.slot].get());
    } else {
      EXPECT_EQ(found, nullptr);
    }
  }
}

TEST(KeyframeAt, AgreesWithAScanOverRandomLists) {
  std::mt19937 rng(7);
  for (int round = 0; round < 50; ++round) {
    std::vector<Span> spans;
    std::uint32_t start = static_cast<std::uint32_t>(rng() % 4);
    const int count = static_cast<int>(rng() % 12);
    for (int i = 0; i < count; ++i) {
      const std::uint32_t gap = 1 + static_cast<std::uint32_t>(rng() % 6);
      spans.push_back({start, static_cast<std::uint32_t>(
                                  rng() % (gap + 2))});  // overhanging durations included
      start += gap;
    }
    const Layer layer = layer_with(spans);
    for (std::uint32_t frame = 0; frame < start + 8; ++frame) {
      // The last keyframe starting at or before the frame covers it, if its span reaches.
      std::optional<std::size_t> expected;
      for (std::size_t i = 0; i < spans.size(); ++i) {
        if (spans[i].start <= frame) {
          expected = frame < spans[i].start + std::max(spans[i].duration, 1u)
                         ? std::optional<std::size_t>(i)
                         : std::nullopt;
        }
      }
      ASSERT_EQ(keyframe_slot_at(layer, frame), expected)
          << "round " << round << " frame " << frame;
    }
  }
}

// ---- Keyframe list repair

TEST(FixLayerKeyframes, RestoresTheListInvariant) {
  struct Case {
    const char* name;
    std::vector<Span> before;
    std::vector<Span> after;
  };
  const std::vector<Case> cases = {
      {"sorted, first of a repeated start kept", {{5, 10}, {0, 3}, {5, 2}}, {{0, 3}, {5, 10}}},
      {"overlap cut to the gap", {{0, 10}, {4, 1}}, {{0, 4}, {4, 1}}},
      {"inner duration 0 becomes 1", {{0, 0}, {3, 2}}, {{0, 1}, {3, 2}}},
      {"last duration 0 becomes 1", {{0, 2}, {3, 0}}, {{0, 2}, {3, 1}}},
      {"last keeps a long duration", {{0, 2}, {3, 90}}, {{0, 2}, {3, 90}}},
      {"short spans and gaps kept", {{0, 2}, {10, 5}}, {{0, 2}, {10, 5}}},
      {"spans near the end of the range",
       {{kU32Max, 0}, {kU32Max - 1, 9}},
       {{kU32Max - 1, 1}, {kU32Max, 1}}},
      {"empty list", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Layer layer = layer_with(c.before);
    fix_layer_keyframes(layer);
    EXPECT_EQ(spans_of(layer), c.after);
  }
}

TEST(FixLayerKeyframes, KeepsTheFirstOfEqualStartsAndStaysStable) {
  Layer layer;
  for (auto [start, label] : std::vector<std::pair<std::uint32_t, const char*>>{
           {5, "a"}, {0, "b"}, {5, "c"}, {2, "d"}, {0, "e"}}) {
    layer.keyframes.push_back(keyframe(start, 1, label));
  }
  fix_layer_keyframes(layer);
  std::vector<std::string> labels;
  for (const Shared<Keyframe>& k : layer.keyframes)
    labels.push_back(k->label);
  EXPECT_EQ(labels, (std::vector<std::string>{"b", "d", "a"}));

  // A list long enough that an unstable sort would reorder equal starts.
  Layer many;
  for (int i = 0; i < 200; ++i) {
    many.keyframes.push_back(
        keyframe(static_cast<std::uint32_t>((i * 7) % 20), 1, std::to_string(i)));
  }
  fix_layer_keyframes(many);
  ASSERT_EQ(many.keyframes.size(), 20u);
  for (const Shared<Keyframe>& k : many.keyframes) {
    const int first = std::stoi(k->label);
    EXPECT_LT(first, 20) << "start "
                         << k->start;  // the first keyframe of each start is among the first 20
    EXPECT_EQ(static_cast<std::uint32_t>((first * 7) % 20), k->start);
  }
}

TEST(FixLayerKeyframes, AMotionDropsAClassicTween) {
  Layer layer = layer_with({{0, 5}, {5, 5}});
  {
    Keyframe& both = keyframe_make_mut(layer.keyframes[0]);
    both.motion = Motion{};
    both.tween = Tween{};
    keyframe_make_mut(layer.keyframes[1]).tween = Tween{};
  }
  fix_layer_keyframes(layer);
  EXPECT_TRUE(layer.keyframes[0]->motion.has_value());
  EXPECT_FALSE(layer.keyframes[0]->tween.has_value());
  EXPECT_TRUE(layer.keyframes[1]->tween.has_value());  // a tween without motion stays
}

TEST(FixLayerKeyframes, PutsMotionsInNormalForm) {
  // Keys out of frame order are not in normal form; sorted keys are.
  const auto motion_with_keys = [](std::vector<std::uint32_t> frames) {
    Motion motion;
    Track track;
    track.property = PropertyId::element(ElementProperty::x);
    for (std::uint32_t f : frames)
      track.keys.push_back({Easing{}, f, 10.0f * f});
    motion.tracks.push_back(std::move(track));
    return motion;
  };
  Layer layer = layer_with({{0, 10}, {10, 10}});
  keyframe_make_mut(layer.keyframes[0]).motion = motion_with_keys({4, 1});
  keyframe_make_mut(layer.keyframes[1]).motion = motion_with_keys({1, 4});
  const Layer snapshot = layer;
  fix_layer_keyframes(layer);

  const std::vector<PropertyKey>& keys = layer.keyframes[0]->motion->tracks.at(0).keys;
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].frame, 1u);
  EXPECT_EQ(keys[1].frame, 4u);
  EXPECT_TRUE(motion_is_normalized(*layer.keyframes[0]->motion));
  EXPECT_EQ(snapshot.keyframes[0]->motion->tracks[0].keys[0].frame, 4u);
  EXPECT_TRUE(layer.keyframes[1].same(snapshot.keyframes[1]));  // already normal: not copied
}

TEST(FixLayerKeyframes, CopiesOnlyTheKeyframesItChanges) {
  Layer layer = layer_with({{0, 10}, {4, 2}, {8, 1}});
  const Layer snapshot = layer;  // shares every keyframe
  fix_layer_keyframes(layer);
  EXPECT_FALSE(layer.keyframes[0].same(snapshot.keyframes[0]));
  EXPECT_EQ(snapshot.keyframes[0]->duration, 10u);  // the snapshot keeps its state
  EXPECT_TRUE(layer.keyframes[1].same(snapshot.keyframes[1]));
  EXPECT_TRUE(layer.keyframes[2].same(snapshot.keyframes[2]));

  // A second run changes nothing and copies nothing.
  const Layer fixed = layer;
  fix_layer_keyframes(layer);
  ASSERT_EQ(layer.keyframes.size(), fixed.keyframes.size());
  for (std::size_t i = 0; i < layer.keyframes.size(); ++i) {
    EXPECT_TRUE(layer.keyframes[i].same(fixed.keyframes[i])) << i;
  }
}

// ---- Lengths

TEST(FrameCounts, TimelineLengthIsTheLargestLastEnd) {
  struct Case {
    const char* name;
    std::vector<std::vector<Span>> layers;
    std::uint32_t frames;
  };
  const std::vector<Case> cases = {
      {"no layers", {}, 1},
      {"layers without keyframes", {{}, {}}, 1},
      {"largest end wins", {{{0, 4}, {4, 6}}, {{0, 7}}, {}}, 10},
      {"duration 0 counts as 1", {{{3, 0}}}, 4},
      {"end saturates", {{{4294967290u, 100}}}, kU32Max},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Timeline timeline;
    for (const auto& spans : c.layers) {
      timeline.layers.push_back(Shared<Layer>::make(layer_with(spans)));
    }
    EXPECT_EQ(timeline_frame_count(timeline), c.frames);
  }
}

TEST(FrameCounts, ScenesAddUpToTheMovie) {
  Document doc = new_document();
  doc.scenes = {scene_of_length(10), scene_of_length(5)};
  EXPECT_EQ(document_frame_count(doc), 15u);

  const std::vector<std::pair<std::size_t, std::uint32_t>> starts = {
      {0, 0}, {1, 10}, {2, 15}, {99, 15}};
  for (auto [scene, start] : starts)
    EXPECT_EQ(scene_start_frame(doc, scene), start) << scene;

  struct Case {
    std::uint32_t frame;
    SceneFrame at;
  };
  const std::vector<Case> cases = {
      {0, {0, 0}},  {9, {0, 9}},  {10, {1, 0}},          {12, {1, 2}},
      {14, {1, 4}}, {15, {1, 4}}, {4000000000u, {1, 4}}, {kU32Max, {1, 4}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scene_at_global_frame(doc, c.frame), c.at) << c.frame;
  }
}

TEST(FrameCounts, DocumentWithoutScenes) {
  Document doc = new_document();
  doc.scenes.clear();
  EXPECT_EQ(document_frame_count(doc), 1u);
  EXPECT_EQ(scene_start_frame(doc, 0), 0u);
  EXPECT_EQ(scene_start_frame(doc, 3), 0u);
  EXPECT_EQ(scene_at_global_frame(doc, 7), (SceneFrame{0, 0}));
}

TEST(FrameCounts, SumsSaturate) {
  Document doc = new_document();
  doc.scenes = {scene_of_length(kU32Max), scene_of_length(kU32Max), scene_of_length(3)};
  EXPECT_EQ(document_frame_count(doc), kU32Max);
  EXPECT_EQ(scene_start_frame(doc, 2), kU32Max);
  EXPECT_EQ(scene_at_global_frame(doc, kU32Max - 1), (SceneFrame{0, kU32Max - 1}));
  EXPECT_EQ(scene_at_global_frame(doc, kU32Max), (SceneFrame{1, 0}));
}

TEST(SceneTimelineMut, AddsAFirstSceneWhenThereIsNone) {
  Document doc = new_document();
  doc.scenes.clear();
  Timeline& timeline = scene_timeline_mut(doc, 4);
  EXPECT_TRUE(timeline.layers.empty());
  ASSERT_EQ(doc.scenes.size(), 1u);
  EXPECT_EQ(doc.scenes[0]->name, "Scene 1");
  EXPECT_TRUE(doc.scenes[0]->guides.empty());
}

TEST(SceneTimelineMut, ClampsTheIndexAndCopiesOnlyThatScene) {
  Document doc = new_document();
  doc.scenes = {scene_of_length(3), scene_of_length(4)};
  const Document snapshot = clone_document(doc);
  Timeline& timeline = scene_timeline_mut(doc, 9);
  timeline.layers.clear();
  EXPECT_TRUE(doc.scenes[0].same(snapshot.scenes[0]));
  EXPECT_FALSE(doc.scenes[1].same(snapshot.scenes[1]));
  EXPECT_EQ(snapshot.scenes[1]->timeline.layers.size(), 1u);
  EXPECT_TRUE(doc.scenes[1]->timeline.layers.empty());
}

// ---- Containment queries

TEST(ContainerAt, MaskGuideAndParentForAPosition) {
  using K = LayerKind;
  struct Case {
    const char* name;
    std::vector<Row> rows;
    std::size_t index;
    std::optional<std::uint64_t> mask, guide, parent_normal, parent_other;
  };
  const std::vector<Case> cases = {
      {"top row", {{1, K::Mask}}, 0, kNone, kNone, kNone, kNone},
      {"index past the end", {{1, K::Mask}}, 2, kNone, kNone, kNone, kNone},
      {"directly below a mask", {{1, K::Mask}}, 1, 1, kNone, 1, kNone},
      {"below a layer masked by M", {{1, K::Mask}, {2, K::Normal, 1}}, 2, 1, kNone, 1, kNone},
      {"below an unparented normal layer", {{1, K::Mask}, {2}}, 2, kNone, kNone, kNone, kNone},
      {"below a guide", {{1, K::Guide}}, 1, kNone, 1, 1, kNone},
      {"below a folder", {{1, K::Folder}}, 1, kNone, kNone, 1, 1},
      {"a mask inside a folder hands a non-normal layer the folder",
       {{1, K::Folder}, {2, K::Mask, 1}},
       2,
       2,
       kNone,
       2,
       1},
      {"parent names no layer", {{2, K::Normal, 99}}, 1, kNone, kNone, kNone, kNone},
      {"parent is a normal layer", {{1}, {2, K::Normal, 1}}, 2, kNone, kNone, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Timeline timeline = timeline_of(c.rows);
    EXPECT_EQ(mask_layer_above(timeline, c.index), c.mask);
    EXPECT_EQ(guide_layer_above(timeline, c.index), c.guide);
    EXPECT_EQ(layer_parent_at(timeline, c.index, false), c.parent_normal);
    EXPECT_EQ(layer_parent_at(timeline, c.index, true), c.parent_other);
  }
}

TEST(ContainerAt, ADeepContainerHandsOverItsOwnParent) {
  // Folder 15 has 14 ancestors, one too many to take members; folder 14 has 13.
  const Timeline timeline = timeline_of(folder_chain(15));
  EXPECT_EQ(layer_parent_at(timeline, 15, false), 14u);
  EXPECT_EQ(layer_parent_at(timeline, 14, false), 14u);

  // A mask at the same depth falls back to its folder, which is no mask.
  std::vector<Row> rows = folder_chain(14);
  rows.push_back({15, LayerKind::Mask, 14});
  EXPECT_EQ(mask_layer_above(timeline_of(rows), 15), kNone);
  EXPECT_EQ(layer_parent_at(timeline_of(rows), 15, false), 14u);
}

TEST(ContainerAt, ALoopingChainCountsAsTooDeep) {
  const Timeline timeline = timeline_of({{1, LayerKind::Folder, 2}, {2, LayerKind::Folder, 1}});
  EXPECT_EQ(layer_parent_at(timeline, 2, false), 1u);
}

TEST(ContainmentQueries, WalkAncestors) {
  using K = LayerKind;
  // F1 > M2 > A3; B4 outside; C5 names a missing layer; loop 6 <-> 7.
  const Timeline timeline = timeline_of({{1, K::Folder},
                                         {2, K::Mask, 1},
                                         {3, K::Normal, 2},
                                         {4},
                                         {5, K::Normal, 99},
                                         {6, K::Mask, 7},
                                         {7, K::Mask, 6}});
  struct Case {
    std::size_t index;
    std::optional<std::uint64_t> folder;
    std::uint32_t depth;
  };
  const std::vector<Case> cases = {
      {0, kNone, 0}, {1, 1, 1},      {2, 1, 2},      {3, kNone, 0},
      {4, kNone, 1}, {5, kNone, 16}, {6, kNone, 16}, {7, kNone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(enclosing_folder(timeline, c.index), c.folder);
    EXPECT_EQ(layer_depth(timeline, c.index), c.depth);
  }
  EXPECT_TRUE(layer_is_inside_folder(timeline, 2, 2));
  EXPECT_TRUE(layer_is_inside_folder(timeline, 2, 1));  // through the mask
  EXPECT_FALSE(layer_is_inside_folder(timeline, 2, 3));
  EXPECT_FALSE(layer_is_inside_folder(timeline, 3, 1));  // no parent
  EXPECT_TRUE(layer_is_inside_folder(timeline, 4, 99));  // the link itself compares
  EXPECT_FALSE(layer_is_inside_folder(timeline, 4, 1));  // a missing layer ends the walk
  EXPECT_FALSE(layer_is_inside_folder(timeline, 5, 1));  // a loop ends
  EXPECT_FALSE(layer_is_inside_folder(timeline, 9, 1));
}

TEST(ContainmentQueries, WalksAreBounded) {
  // A layer under a chain of 20 folders: 17 comparisons reach folder 4, not 3.
  std::vector<Row> rows = folder_chain(20);
  rows.push_back({21, LayerKind::Normal, 20});
  const Timeline timeline = timeline_of(rows);
  EXPECT_TRUE(layer_is_inside_folder(timeline, 20, 4));
  EXPECT_FALSE(layer_is_inside_folder(timeline, 20, 3));
  EXPECT_EQ(layer_depth(timeline, 20), 16u);
  EXPECT_EQ(enclosing_folder(timeline, 20), 20u);
}

TEST(ContainmentQueries, FolderSpan) {
  using K = LayerKind;
  const Timeline timeline = timeline_of(
      {{1, K::Folder}, {2, K::Mask, 1}, {3, K::Normal, 2}, {4, K::Normal, 1}, {5}, {6, K::Folder}});
  struct Case {
    std::size_t index;
    LayerSpan span;
  };
  const std::vector<Case> cases = {
      {0, {0, 4}}, {1, {1, 3}}, {2, {2, 3}}, {4, {4, 5}}, {5, {5, 6}}, {6, {6, 6}}, {40, {40, 40}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(layer_folder_span(timeline, c.index), c.span) << c.index;
}

TEST(ContainmentQueries, HiddenAndLockedByFolder) {
  using K = LayerKind;
  Timeline timeline = timeline_of({{1, K::Folder},
                                   {2, K::Mask, 1},
                                   {3, K::Normal, 2},
                                   {4, K::Folder, 5},
                                   {5, K::Folder, 4},
                                   {6, K::Normal, 5}});
  layer_make_mut(timeline.layers[1]).visible = false;  // a hidden mask hides nothing
  layer_make_mut(timeline.layers[1]).locked = true;
  EXPECT_FALSE(layer_hidden_by_folder(timeline, 2));
  EXPECT_FALSE(layer_locked_by_folder(timeline, 3));
  EXPECT_FALSE(layer_hidden_by_folder(timeline, 5));  // a loop of folders ends
  EXPECT_FALSE(layer_locked_by_folder(timeline, 6));

  layer_make_mut(timeline.layers[0]).visible = false;
  EXPECT_TRUE(layer_hidden_by_folder(timeline, 2));
  EXPECT_FALSE(layer_hidden_by_folder(timeline, 0));  // its own state does not count
  EXPECT_FALSE(layer_locked_by_folder(timeline, 3));
  layer_make_mut(timeline.layers[0]).locked = true;
  EXPECT_TRUE(layer_locked_by_folder(timeline, 3));
  EXPECT_FALSE(layer_locked_by_folder(timeline, 99));
  EXPECT_FALSE(layer_hidden_by_folder(timeline, 99));
}

// ---- Repair

TEST(RepairLayerParents, RelinksContainment) {
  using K = LayerKind;
  struct Case {
    const char* name;
    std::vector<Row> rows;
    std::vector<std::optional<std::uint64_t>> parents;
  };
  std::vector<Row> deep = folder_chain(16);  // folder 16 has 15 ancestors
  deep.push_back({17, K::Normal, 16});
  std::vector<std::optional<std::uint64_t>> deep_parents = parents_of(timeline_of(deep));
  deep_parents.back() = 15;

  // Layer 3's parent chain runs through layers below it (never valid
  // containers) before it reaches folder 1.
  const auto chain_below = [](std::uint64_t top) {
    std::vector<Row> rows = {{1, K::Folder}, {2, K::Normal, 1}, {3, K::Normal, top}};
    for (std::uint64_t id = top; id >= 4; --id)
      rows.push_back({id, K::Normal, id == 4 ? 1 : id - 1});
    return rows;
  };
  const std::vector<Row> tried_18 = chain_below(20);  // candidates 20..4 (17), then 1
  const std::vector<Row> tried_19 = chain_below(21);
  // Once layer 3 is in the folder, the chain layers below it follow it in;
  // once it is out, they lose their folder too.
  std::vector<std::optional<std::uint64_t>> tried_18_parents(tried_18.size(), 1);
  tried_18_parents[0] = kNone;
  std::vector<std::optional<std::uint64_t>> tried_19_parents(tried_19.size(), kNone);
  tried_19_parents[1] = 1;

  const std::vector<Case> cases = {
      {"members of a mask stay",
       {{1, K::Mask}, {2, K::Normal, 1}, {3, K::Normal, 1}},
       {kNone, 1, 1}},
      {"a masked layer apart from its mask",
       {{1, K::Mask}, {2}, {3, K::Normal, 1}},
       {kNone, kNone, kNone}},
      {"a container below its member", {{2, K::Normal, 1}, {1, K::Mask}}, {kNone, kNone}},
      {"a missing container", {{1, K::Normal, 99}}, {kNone}},
      {"a normal layer is no container", {{1}, {2, K::Normal, 1}}, {kNone, kNone}},
      {"a folder leaves a mask for the folder around it",
       {{10, K::Folder}, {1, K::Mask, 10}, {2, K::Folder, 1}},
       {kNone, 10, 10}},
      {"folder members follow any layer inside",
       {{1, K::Folder}, {2, K::Guide, 1}, {3, K::Normal, 2}, {4, K::Normal, 1}},
       {kNone, 1, 2, 1}},
      {"a layer cut off from its guide stays in the guide's folder",
       {{1, K::Folder}, {2, K::Guide, 1}, {3, K::Normal, 1}, {4, K::Normal, 2}},
       {kNone, 1, 1, 1}},
      {"the nearest valid container three links up",
       {{1, K::Folder},
        {2, K::Folder, 1},
        {3, K::Folder, 2},
        {4, K::Mask, 3},
        {5, K::Normal, 1},
        {6, K::Normal, 4}},
       {kNone, 1, 2, 3, 1, 1}},
      {"a looping chain", {{1, K::Folder, 2}, {2, K::Folder, 1}}, {kNone, 1}},
      {"the 18th candidate is still tried", tried_18, tried_18_parents},
      {"the 19th candidate is not", tried_19, tried_19_parents},
      {"a folder with 15 ancestors holds nothing", deep, deep_parents},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Timeline timeline = timeline_of(c.rows);
    repair_layer_parents(timeline);
    EXPECT_EQ(parents_of(timeline), c.parents);
  }
}

TEST(RepairLayerParents, KeepsOneCameraOnTop) {
  using K = LayerKind;
  Timeline timeline =
      timeline_of({{1, K::Folder}, {2, K::Camera, 1}, {3}, {4, K::Camera}, {5, K::Camera, 1}});
  const Timeline before = timeline;
  repair_layer_parents(timeline);
  EXPECT_EQ(ids_of(timeline), (std::vector<std::uint64_t>{2, 1, 3, 4, 5}));
  std::vector<LayerKind> kinds;
  for (const Shared<Layer>& layer : timeline.layers)
    kinds.push_back(layer->kind);
  EXPECT_EQ(kinds, (std::vector<LayerKind>{K::Camera, K::Folder, K::Normal, K::Normal, K::Normal}));
  EXPECT_EQ(timeline.layers[0]->parent, kNone);
  EXPECT_EQ(timeline.layers[4]->parent, kNone);  // no longer directly inside folder 1
  EXPECT_TRUE(timeline.layers[1].same(before.layers[0]));
  EXPECT_TRUE(timeline.layers[2].same(before.layers[2]));
  EXPECT_EQ(before.layers[1]->kind, K::Camera);  // the earlier copy is untouched
  EXPECT_EQ(before.layers[1]->parent, 1u);
}

TEST(RepairLayerParents, DropsRefusedRigParents) {
  using K = LayerKind;
  struct Case {
    const char* name;
    std::vector<Row> rows;
    std::vector<std::optional<std::uint64_t>> rig_parents;
  };
  const std::vector<Case> cases = {
      {"a folder", {{1, K::Folder}, {2, K::Normal, kNone, 1}}, {kNone, kNone}},
      {"itself", {{1, K::Normal, kNone, 1}}, {kNone}},
      {"a missing layer", {{1, K::Normal, kNone, 9}}, {kNone}},
      {"a layer that follows it: the first link of the loop goes",
       {{1, K::Normal, kNone, 2}, {2, K::Normal, kNone, 1}},
       {kNone, 1}},
      {"a three-layer loop",
       {{1, K::Normal, kNone, 2}, {2, K::Normal, kNone, 3}, {3, K::Normal, kNone, 1}},
       {kNone, 3, 1}},
      {"a guide can't follow", {{1}, {2, K::Guide, kNone, 1}}, {kNone, kNone}},
      {"valid links stay",
       {{1, K::Armature}, {2, K::Mask, kNone, 1}, {3, K::Normal, kNone, 2}},
       {kNone, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Timeline timeline = timeline_of(c.rows);
    repair_layer_parents(timeline);
    std::vector<std::optional<std::uint64_t>> rig_parents;
    for (const Shared<Layer>& layer : timeline.layers)
      rig_parents.push_back(layer->rig_parent);
    EXPECT_EQ(rig_parents, c.rig_parents);
  }
}

TEST(RepairLayerParents, IsIdempotentAndCopiesOnlyWhatChanges) {
  using K = LayerKind;
  Timeline timeline = timeline_of({{7},
                                   {1, K::Folder},
                                   {2, K::Normal, 1, 7},
                                   {3, K::Mask, 1},
                                   {4, K::Normal, 3, 5},
                                   {5, K::Normal, 3, 4},
                                   {6, K::Normal, 3},
                                   {8, K::Camera, 1}});
  const Timeline before = timeline;
  repair_layer_parents(timeline);
  // Only the camera (moved, parent cleared) and layer 4 (rig loop) changed.
  EXPECT_EQ(ids_of(timeline), (std::vector<std::uint64_t>{8, 7, 1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(timeline.layers[0].same(before.layers[7]));
  EXPECT_FALSE(timeline.layers[5].same(before.layers[4]));
  EXPECT_EQ(timeline.layers[5]->rig_parent, kNone);
  for (std::size_t i : {1, 2, 3, 4, 6, 7}) {
    EXPECT_TRUE(timeline.layers[i].same(before.layers[i - 1])) << i;
  }

  const Timeline repaired = timeline;
  repair_layer_parents(timeline);
  ASSERT_EQ(timeline.layers.size(), repaired.layers.size());
  for (std::size_t i = 0; i < timeline.layers.size(); ++i) {
    EXPECT_TRUE(timeline.layers[i].same(repaired.layers[i])) << i;
  }
}

TEST(RepairLayerParents, ALongParentChainKeepsItsLast64Links) {
  // Layer k follows k - 1 for k = 2..300, layer 2 following a folder. The
  // check counts the links still below a layer, so a link is kept only once
  // fewer than 64 layers hang below it: from layer 237 on.
  std::vector<Row> rows;
  rows.push_back({1, LayerKind::Folder});
  for (std::uint64_t id = 2; id <= 300; ++id)
    rows.push_back({id, LayerKind::Normal, 1, id - 1});
  Timeline timeline = timeline_of(rows);
  repair_layer_parents(timeline);
  for (const Shared<Layer>& layer : timeline.layers) {
    const std::optional<std::uint64_t> expected =
        layer->id >= 237 ? std::optional(layer->id - 1) : kNone;
    EXPECT_EQ(layer->rig_parent, expected) << layer->id;
    if (layer->id != 1) {
      EXPECT_EQ(layer->parent, 1u) << layer->id;
    }
  }
}

}  // namespace
}  // namespace kestrova
