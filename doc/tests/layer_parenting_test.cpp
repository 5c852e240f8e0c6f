#include "doc/layer_parenting.hpp"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kestrova
