#include "doc/layer_parenting.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "doc/document.hpp"

namespace kestrova {
namespace {

using K = LayerKind;
using R = LayerParentCheck;
constexpr auto kNone = std::nullopt;

// One row of a test timeline, top first.
struct Row {
  std::uint64_t id;
  LayerKind kind = LayerKind::Normal;
  std::optional<std::uint64_t> rig_parent = {};
  std::optional<std::uint64_t> parent = {};
};

Timeline timeline_of(const std::vector<Row>& rows) {
  Timeline timeline;
  for (const Row& row : rows) {
    Layer layer;
    layer.id = row.id;
    layer.kind = row.kind;
    layer.rig_parent = row.rig_parent;
    layer.parent = row.parent;
    timeline.layers.push_back(Shared<Layer>::make(std::move(layer)));
  }
  return timeline;
}

// Layers first..last, each following the next one: first's chain holds
// last − first ids.
void append_chain(std::vector<Row>& rows, std::uint64_t first, std::uint64_t last) {
  for (std::uint64_t id = first; id <= last; ++id) {
    rows.push_back({id, K::Normal, id == last ? kNone : std::optional(id + 1)});
  }
}

// `root` and below it `depth` layers, each following the one before.
void append_followers(std::vector<Row>& rows, std::uint64_t root, std::uint64_t first,
                      std::uint64_t depth) {
  rows.push_back({root});
  std::uint64_t lead = root;
  for (std::uint64_t id = first; id < first + depth; ++id) {
    rows.push_back({id, K::Normal, lead});
    lead = id;
  }
}

TEST(LayerParentCheck, ReasonsInTheirOrder) {
  struct Case {
    const char* name;
    std::vector<Row> rows;
    std::uint64_t child, parent;
    LayerParentCheck result;
  };
  const std::vector<Case> cases = {
      {"missing child", {{1}}, 9, 1, R::missing},
      {"missing parent", {{1}}, 1, 9, R::missing},
      {"missing before itself", {{1}}, 9, 9, R::missing},
      {"itself", {{1}}, 1, 1, R::itself},
      {"itself before its kind", {{1, K::Folder}}, 1, 1, R::itself},
      {"guide can't follow", {{1, K::Guide}, {2}}, 1, 2, R::cannot_follow},
      {"folder can't follow", {{1, K::Folder}, {2}}, 1, 2, R::cannot_follow},
      {"camera can't follow", {{1, K::Camera}, {2}}, 1, 2, R::cannot_follow},
      {"armature can't follow", {{1, K::Armature}, {2}}, 1, 2, R::cannot_follow},
      {"follow before lead", {{1, K::Folder}, {2, K::Guide}}, 1, 2, R::cannot_follow},
      {"guide can't lead", {{1}, {2, K::Guide}}, 1, 2, R::cannot_lead},
      {"folder can't lead", {{1}, {2, K::Folder}}, 1, 2, R::cannot_lead},
      {"camera can't lead", {{1}, {2, K::Camera}}, 1, 2, R::cannot_lead},
      {"lead before loop", {{1, K::Normal, 2}, {2, K::Guide, 1}}, 1, 2, R::cannot_lead},
      {"direct loop", {{1}, {2, K::Normal, 1}}, 1, 2, R::loop},
      {"loop through others", {{1}, {2, K::Normal, 3}, {3, K::Normal, 1}}, 1, 2, R::loop},
      {"normal follows normal", {{1}, {2}}, 1, 2, R::allowed},
      {"mask follows armature", {{1, K::Mask}, {2, K::Armature}}, 1, 2, R::allowed},
      {"normal follows mask", {{1}, {2, K::Mask}}, 1, 2, R::allowed},
      {"a stored loop elsewhere", {{1}, {2, K::Normal, 3}, {3, K::Normal, 2}}, 1, 2, R::allowed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(layer_parent_check(timeline_of(c.rows), c.child, c.parent), c.result);
  }
}

TEST(LayerParentCheck, ChainLengthLimit) {
  // A follower with 10 layers hanging below it, under a chain of 54 or 53.
  struct Case {
    std::uint64_t chain;
    LayerParentCheck result;
  };
  for (const Case& c : {Case{54, R::too_long}, Case{53, R::allowed}}) {
    std::vector<Row> rows;
    append_chain(rows, 1000, 1000 + c.chain);  // layer 1000's chain holds `chain` ids
    append_followers(rows, 1, 2, 10);
    EXPECT_EQ(layer_parent_check(timeline_of(rows), 1, 1000), c.result) << c.chain;
  }
  // The deepest follower counts, not the number of followers.
  std::vector<Row> rows;
  append_chain(rows, 1000, 1062);
  append_followers(rows, 1, 2, 1);
  rows.push_back({50, K::Normal, 1});
  EXPECT_EQ(layer_parent_check(timeline_of(rows), 1, 1000), R::allowed);
  rows.push_back({51, K::Normal, 50});
  EXPECT_EQ(layer_parent_check(timeline_of(rows), 1, 1000), R::too_long);
}

TEST(LayerParentCheck, ReasonTexts) {
  struct Case {
    LayerParentCheck result;
    int code;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {R::missing, 0, "no such layer on this timeline"},
      {R::itself, 1, "a layer can't be its own parent"},
      {R::loop, 2,
       "that layer already follows this one: a layer can't be parented to a layer that follows "
       "it"},
      {R::cannot_follow, 3,
       "only normal and mask layers can follow a parent layer (folders, guides, the camera and "
       "armature layers can't)"},
      {R::cannot_lead, 4,
       "a folder, guide or camera layer has no object to follow: pick a layer with artwork as "
       "the parent"},
      {R::too_long, 5, "that chain of parent layers would be too long"},
      {R::allowed, 255, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(c.result), c.code);
    EXPECT_EQ(layer_parent_check_reason(c.result), c.reason) << c.code;
  }
}

TEST(LayerParentChain, StopsAtLoopsMissingLayersAndTheCap) {
  struct Case {
    const char* name;
    std::vector<Row> rows;
    std::uint64_t layer;
    std::vector<std::uint64_t> chain;
  };
  std::vector<Row> long_chain;
  append_chain(long_chain, 1, 100);
  std::vector<std::uint64_t> first_64;
  for (std::uint64_t id = 2; id <= 65; ++id)
    first_64.push_back(id);

  const std::vector<Case> cases = {
      {"no parent", {{1}}, 1, {}},
      {"missing layer", {{5}}, 1, {}},
      {"nearest first", {{1, K::Normal, 2}, {2, K::Normal, 3}, {3}}, 1, {2, 3}},
      {"a deleted parent stays last", {{1, K::Normal, 2}, {2, K::Normal, 9}}, 1, {2, 9}},
      {"a loop back to the layer", {{1, K::Normal, 2}, {2, K::Normal, 1}}, 1, {2}},
      {"a loop above the layer",
       {{1, K::Normal, 2}, {2, K::Normal, 3}, {3, K::Normal, 2}},
       1,
       {2, 3}},
      {"at most 64", long_chain, 1, first_64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(layer_parent_chain(timeline_of(c.rows), c.layer), c.chain);
  }
}

TEST(CameraLayerRepair, MovesTheFirstCameraToTheTop) {
  Timeline timeline = timeline_of({{1, K::Folder},
                                   {2},
                                   {3, K::Camera, kNone, 1},
                                   {4, K::Camera},
                                   {5},
                                   {6, K::Camera, kNone, 1}});
  const Timeline before = timeline;
  camera_layer_repair(timeline);

  std::vector<std::uint64_t> ids;
  std::vector<LayerKind> kinds;
  for (const Shared<Layer>& layer : timeline.layers) {
    ids.push_back(layer->id);
    kinds.push_back(layer->kind);
  }
  EXPECT_EQ(ids, (std::vector<std::uint64_t>{3, 1, 2, 4, 5, 6}));
  EXPECT_EQ(kinds, (std::vector<LayerKind>{K::Camera, K::Folder, K::Normal, K::Normal, K::Normal,
                                           K::Normal}));
  EXPECT_EQ(timeline.layers[0]->parent, kNone);
  EXPECT_EQ(timeline.layers[5]->parent, 1u);  // containment is not this repair's business

  // Untouched layers are still the shared records; the earlier copy is unchanged.
  EXPECT_TRUE(timeline.layers[1].same(before.layers[0]));
  EXPECT_TRUE(timeline.layers[2].same(before.layers[1]));
  EXPECT_TRUE(timeline.layers[4].same(before.layers[4]));
  EXPECT_EQ(before.layers[2]->parent, 1u);
  EXPECT_EQ(before.layers[3]->kind, K::Camera);

  // A second run changes nothing.
  const Timeline repaired = timeline;
  camera_layer_repair(timeline);
  for (std::size_t i = 0; i < timeline.layers.size(); ++i) {
    EXPECT_TRUE(timeline.layers[i].same(repaired.layers[i])) << i;
  }
}

TEST(CameraLayerRepair, LeavesAGoodTimelineShared) {
  for (const std::vector<Row>& rows :
       {std::vector<Row>{{1}, {2, K::Folder}}, std::vector<Row>{{1, K::Camera}, {2}}}) {
    Timeline timeline = timeline_of(rows);
    const Timeline before = timeline;
    camera_layer_repair(timeline);
    ASSERT_EQ(timeline.layers.size(), before.layers.size());
    for (std::size_t i = 0; i < timeline.layers.size(); ++i) {
      EXPECT_TRUE(timeline.layers[i].same(before.layers[i])) << i;
    }
  }
}

// ---- Transforms at a frame

// The first object each layer shows, by layer id; a layer not listed shows
// nothing. Counts how often each layer index is asked for.
struct Objects {
  std::map<std::uint64_t, Affine> by_layer;
  std::map<std::size_t, int> asked;

  LayerElementsAtFrame source() {
    return [this](const Timeline& timeline, std::size_t index, std::uint32_t,
                  float) -> std::optional<std::vector<Shared<Element>>> {
      ++asked[index];
      const auto it = by_layer.find(timeline.layers[index]->id);
      if (it == by_layer.end()) return std::nullopt;
      Element first;
      first.transform = it->second;
      first.kind = Camera{};
      Element second;
      second.transform = Affine::scale(99, 99);  // never read: only the first object leads
      second.kind = Camera{};
      return std::vector<Shared<Element>>{Shared<Element>::make(std::move(first)),
                                          Shared<Element>::make(std::move(second))};
    };
  }
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
const Affine kShift{{1, 0, 0, 1, 10, 0}};
const Affine kDouble{{2, 0, 0, 2, 0, 0}};
// kDouble first, then kShift.
const Affine kDoubleThenShift{{2, 0, 0, 2, 10, 0}};

TEST(LayerParentTransform, Table) {
  struct Case {
    const char* name;
    std::vector<Row> rows;
    std::map<std::uint64_t, Affine> objects;
    std::uint64_t layer;
    Affine want;
  };
  const std::vector<Case> cases = {
      {"no parent", {{1}, {2}}, {{2, kShift}}, 1, {}},
      {"parent's object", {{1, K::Normal, 2}, {2}}, {{2, kShift}}, 1, kShift},
      {"grandparent's after parent's",
       {{1, K::Normal, 2}, {2, K::Normal, 3}, {3}},
       {{2, kDouble}, {3, kShift}},
       1,
       kDoubleThenShift},
      {"parent with no object passes its own parent's on",
       {{1, K::Normal, 2}, {2, K::Normal, 3}, {3}},
       {{3, kShift}},
       1,
       kShift},
      {"parent scaled to zero still counts",
       {{1, K::Normal, 2}, {2, K::Normal, 3}, {3}},
       {{2, Affine::scale(0, 0)}, {3, kShift}},
       1,
       Affine{{0, 0, 0, 0, 10, 0}}},
      {"parent object not finite leads as identity",
       {{1, K::Normal, 2}, {2, K::Normal, 3}, {3}},
       {{2, Affine{{1, 0, 0, kNaN, 0, 0}}}, {3, kShift}},
       1,
       kShift},
      {"a product that overflows is identity",
       {{1, K::Normal, 2}, {2, K::Normal, 3}, {3}},
       {{2, Affine::scale(1e30f, 1e30f)}, {3, Affine::scale(1e30f, 1e30f)}},
       1,
       {}},
      {"deleted parent", {{1, K::Normal, 9}, {2}}, {{2, kShift}}, 1, {}},
      {"own id", {{1, K::Normal, 1}}, {{1, kShift}}, 1, {}},
      {"missing layer", {{1, K::Normal, 2}, {2}}, {{2, kShift}}, 7, {}},
      {"mask follows", {{1, K::Mask, 2}, {2}}, {{2, kShift}}, 1, kShift},
      {"camera never follows", {{1, K::Camera, 2}, {2}}, {{2, kShift}}, 1, {}},
      {"guide never follows", {{1, K::Guide, 2}, {2}}, {{2, kShift}}, 1, {}},
      {"folder never follows", {{1, K::Folder, 2}, {2}}, {{2, kShift}}, 1, {}},
      {"armature never follows", {{1, K::Armature, 2}, {2}}, {{2, kShift}}, 1, {}},
      {"armature leads", {{1, K::Normal, 2}, {2, K::Armature}}, {{2, kShift}}, 1, kShift},
      {"guide can't lead", {{1, K::Normal, 2}, {2, K::Guide}}, {{2, kShift}}, 1, {}},
      {"camera can't lead, nor pass its own parent on",
       {{1, K::Normal, 2}, {2, K::Camera, 3}, {3}},
       {{2, kDouble}, {3, kShift}},
       1,
       {}},
      {"folder can't lead", {{1, K::Normal, 2}, {2, K::Folder}}, {{2, kShift}}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Objects objects{c.objects, {}};
    EXPECT_EQ(layer_parent_transform(timeline_of(c.rows), c.layer, 0, 24, objects.source()),
              c.want);
  }
}

TEST(LayerParentTransform, LoopsAndLongChainsStopAt64Levels) {
  const Affine step = Affine::translate(1, 0);
  // A loop in stored data: 64 levels, each adding the other layer's object.
  Objects loop{{{1, step}, {2, step}}, {}};
  const Timeline looped = timeline_of({{1, K::Normal, 2}, {2, K::Normal, 1}});
  EXPECT_EQ(layer_parent_transform(looped, 1, 0, 24, loop.source()), Affine::translate(64, 0));
  for (const Affine& t : layer_parent_transforms(looped, 0, 24, loop.source())) {
    EXPECT_TRUE(affine_is_finite(t));
  }

  // A chain of 100: layer 1's parent transform reaches 64 layers up.
  std::vector<Row> rows;
  append_chain(rows, 1, 100);
  Objects chain;
  for (std::uint64_t id = 1; id <= 100; ++id)
    chain.by_layer[id] = step;
  EXPECT_EQ(layer_parent_transform(timeline_of(rows), 1, 0, 24, chain.source()),
            Affine::translate(64, 0));
  EXPECT_EQ(layer_parent_transform(timeline_of(rows), 90, 0, 24, chain.source()),
            Affine::translate(10, 0));
}

TEST(LayerParentTransforms, EveryLayerWithEachObjectAskedOnce) {
  // Layers 2..6 follow 1; 7 follows 6; 8 follows 7; 9 stands alone.
  std::vector<Row> rows = {{1}};
  for (std::uint64_t id = 2; id <= 6; ++id)
    rows.push_back({id, K::Normal, 1});
  rows.push_back({7, K::Normal, 6});
  rows.push_back({8, K::Normal, 7});
  rows.push_back({9});
  Objects objects{{{1, kShift}, {6, kDouble}, {7, Affine::translate(0, 3)}, {9, kDouble}}, {}};
  const std::vector<Affine> got =
      layer_parent_transforms(timeline_of(rows), 4, 30, objects.source());
  const Affine shift_double_shift{{2, 0, 0, 2, 10, 6}};  // (0, 3) then kDouble then kShift
  const std::vector<Affine> want = {
      {}, kShift, kShift, kShift, kShift, kShift, kDoubleThenShift, shift_double_shift, {}};
  EXPECT_EQ(got, want);
  // Only the layers something follows are asked, each once.
  EXPECT_EQ(objects.asked, (std::map<std::size_t, int>{{0, 1}, {5, 1}, {6, 1}}));
  EXPECT_TRUE(layer_parent_transforms(Timeline{}, 0, 24, objects.source()).empty());
}

TEST(LayerLeadTransform, FirstObjectOfALayerThatCanLead) {
  struct Case {
    const char* name;
    LayerKind kind;
    std::optional<Affine> object;
    Affine want;
  };
  const std::vector<Case> cases = {
      {"normal", K::Normal, kShift, kShift},
      {"mask", K::Mask, kShift, kShift},
      {"armature", K::Armature, kShift, kShift},
      {"guide", K::Guide, kShift, {}},
      {"folder", K::Folder, kShift, {}},
      {"camera", K::Camera, kShift, {}},
      {"nothing shown", K::Normal, std::nullopt, {}},
      {"not finite", K::Normal, Affine{{1, 0, 0, 1, kNaN, 0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Objects objects;
    if (c.object) objects.by_layer[1] = *c.object;
    EXPECT_EQ(layer_lead_transform(timeline_of({{1, c.kind}}), 0, 0, 24, objects.source()), c.want);
  }
  Objects objects{{{1, kShift}}, {}};
  EXPECT_EQ(layer_lead_transform(timeline_of({{1}}), 3, 0, 24, objects.source()), Affine{})
      << "index past the end";
  EXPECT_EQ(layer_lead_transform(timeline_of({{1}}), 0, 0, 24, nullptr), Affine{}) << "no source";

  // The frame and frame rate reach the source as given.
  std::uint32_t seen_frame = 0;
  float seen_rate = 0;
  const LayerElementsAtFrame recorder = [&](const Timeline&, std::size_t, std::uint32_t frame,
                                            float rate) {
    seen_frame = frame;
    seen_rate = rate;
    return std::optional<std::vector<Shared<Element>>>{};
  };
  layer_lead_transform(timeline_of({{1}}), 0, 17, 12.5f, recorder);
  EXPECT_EQ(seen_frame, 17u);
  EXPECT_EQ(seen_rate, 12.5f);
}

TEST(LayerFollowTransform, LeadThenParent) {
  const Timeline timeline =
      timeline_of({{1, K::Normal, 2}, {2, K::Normal, 3}, {3}, {4, K::Camera}});
  Objects objects{{{2, kDouble}, {3, kShift}, {4, kShift}}, {}};
  struct Case {
    std::uint64_t layer;
    Affine want;
  };
  const std::vector<Case> cases = {
      {2, kDoubleThenShift}, {3, kShift}, {1, kDoubleThenShift}, {4, {}}, {99, {}}};
  for (const Case& c : cases) {
    EXPECT_EQ(layer_follow_transform(timeline, c.layer, 0, 24, objects.source()), c.want)
        << c.layer;
  }
  Objects huge{{{1, Affine::scale(1e30f, 1e30f)}, {2, Affine::scale(1e30f, 1e30f)}}, {}};
  EXPECT_EQ(layer_follow_transform(timeline, 1, 0, 24, huge.source()), Affine{})
      << "overflow is identity";
}

TEST(LayerChildren, InTimelineOrder) {
  const Timeline timeline = timeline_of(
      {{1, K::Normal, 3}, {2}, {3}, {4, K::Mask, 3}, {5, K::Normal, 2}, {6, K::Guide, 3}});
  EXPECT_EQ(layer_children(timeline, 3), (std::vector<std::uint64_t>{1, 4, 6}));
  EXPECT_EQ(layer_children(timeline, 2), (std::vector<std::uint64_t>{5}));
  EXPECT_TRUE(layer_children(timeline, 1).empty());
  EXPECT_TRUE(layer_children(timeline, 42).empty());
}

}  // namespace
}  // namespace kestrova
