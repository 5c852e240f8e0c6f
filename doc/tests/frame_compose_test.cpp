#include "doc/frame_compose.hpp"
#include "doc/tests/scene_fixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "doc/document.hpp"
#include "doc/element_emit.hpp"
#include "geom/flatten.hpp"

namespace kestrova {
namespace {

using namespace fixture;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

Shared<Path> line_path(std::vector<Vec2> points) {
  Path p;
  p.move_to(points.front());
  for (std::size_t i = 1; i < points.size(); ++i)
    p.line_to(points[i]);
  return Shared<Path>::make(std::move(p));
}

Layer layer(std::uint64_t id, std::vector<Shared<Element>> elements,
            LayerKind kind = LayerKind::Normal) {
  Layer l;
  l.id = id;
  l.kind = kind;
  l.keyframes.push_back(key(0, 100, std::move(elements)));
  return l;
}

Document doc_of(std::vector<Shared<Layer>> layers) {
  Document doc;
  Scene scene;
  scene.timeline.layers = std::move(layers);
  doc.scenes.push_back(Shared<Scene>::make(std::move(scene)));
  return doc;
}

Shared<Symbol> symbol(std::uint64_t id, std::vector<Shared<Layer>> layers,
                      SymbolKind kind = SymbolKind::Graphic) {
  Symbol s;
  s.id = id;
  s.kind = kind;
  s.timeline.layers = std::move(layers);
  return Shared<Symbol>::make(std::move(s));
}

std::vector<std::uint64_t> element_ids(const DisplayList& list) {
  std::vector<std::uint64_t> ids;
  for (const DisplayItem& item : list.items)
    ids.push_back(item.element_id);
  return ids;
}

TEST(FrameCompose, SceneIndexOutOfRangeGivesAnEmptyList) {
  const Document doc = doc_of({share(layer(1, {shape(10)}))});
  const DisplayList list = scene_display_list(doc, 1, 0);
  EXPECT_TRUE(list.items.empty());
  EXPECT_FALSE(list.truncated);
  EXPECT_EQ(scene_display_list(doc, 0, 0).items.size(), 1u);
}

TEST(FrameCompose, LayersDrawBottomToTopAndOnlyWhereASpanCovers) {
  Layer top = layer(1, {shape(10)});
  Layer bottom = layer(2, {shape(20), shape(21)});
  Layer late;
  late.id = 3;
  late.keyframes.push_back(key(5, 1, {shape(30)}));
  const Document doc = doc_of({share(top), share(bottom), share(late)});
  EXPECT_EQ(element_ids(scene_display_list(doc, 0, 0)), (std::vector<std::uint64_t>{20, 21, 10}));
  EXPECT_EQ(element_ids(scene_display_list(doc, 0, 5)),
            (std::vector<std::uint64_t>{30, 20, 21, 10}));
}

TEST(FrameCompose, CameraAppliesOnlyWhenVisibleAndNotNeutral) {
  const Affine centre = Affine::translate(640, 360);
  const Affine zoomed{{2, 0, 0, 2, 640, 360}};
  struct Case {
    const char* name;
    Affine camera;
    bool visible;
    bool applied;
  };
  const Case cases[] = {
      {"neutral camera", centre, true, false},
      {"hidden camera", zoomed, false, false},
      {"zooming camera", zoomed, true, true},
  };
  for (const Case& c : cases) {
    Layer cam = layer(1, {camera(5, c.camera)}, LayerKind::Camera);
    cam.visible = c.visible;
    const Document doc =
        doc_of({share(cam), share(layer(2, {shape(10, Affine::translate(3, 4))}))});
    const DisplayList list = scene_display_list(doc, 0, 0);
    ASSERT_EQ(list.items.size(), 1u) << c.name;
    const Affine expected =
        c.applied ? Affine{{2, 0, 0, 2, -640 + 6, -360 + 8}} : Affine::translate(3, 4);
    EXPECT_EQ(list.items[0].transform, expected) << c.name;
  }
}

TEST(FrameCompose, LayerDepthsOrderLayersWithoutACamera) {
  Layer near = layer(1, {shape(10)});
  Layer deep = layer(2, {shape(20)});
  near.depth = 100;  // the top layer is the deeper one: drawn first
  const Document doc = doc_of({share(near), share(deep)});
  const DisplayList list = scene_display_list(doc, 0, 0);
  EXPECT_EQ(element_ids(list), (std::vector<std::uint64_t>{10, 20}));
  // Without a camera depth moves nothing.
  EXPECT_EQ(list.items[0].transform, Affine::identity());
}

TEST(FrameCompose, LayerBehindTheCamerasEyeIsSkipped) {
  // Zoom 2 puts the eye 500 px from the stage; a layer at depth -500 is on it.
  Layer cam = layer(1, {camera(5, Affine{{2, 0, 0, 2, 640, 360}})}, LayerKind::Camera);
  Layer behind = layer(2, {shape(20)});
  behind.depth = -500;
  Layer front = layer(3, {shape(30)});
  const Document doc = doc_of({share(cam), share(behind), share(front)});
  const DisplayList list = scene_display_list(doc, 0, 0);
  EXPECT_EQ(element_ids(list), (std::vector<std::uint64_t>{30}));
  EXPECT_FALSE(list.truncated);
}

TEST(FrameCompose, ItemBudgetEndsAt500000Layers) {
  // Each layer costs 1 and its shape 1: 500,000 layers spend the budget
  // exactly, a 500,001st finds it empty.
  const Shared<Layer> one = share(layer(1, {shape(10)}));
  for (const std::size_t count : {std::size_t{500'000}, std::size_t{500'001}}) {
    const Document doc = doc_of(std::vector<Shared<Layer>>(count, one));
    const DisplayList list = scene_display_list(doc, 0, 0);
    EXPECT_EQ(list.items.size(), 500'000u) << count;
    EXPECT_EQ(list.truncated, count > 500'000) << count;
  }
}

TEST(FrameCompose, MasksTakeSlotsInTimelineOrder) {
  Layer mask_a = layer(1, {shape(10)}, LayerKind::Mask);
  Layer masked_a = layer(2, {shape(20)});
  masked_a.parent = 1;
  Layer mask_b = layer(3, {shape(30)}, LayerKind::Mask);
  mask_b.mask_mode = MaskMode::luminance;
  Layer masked_b = layer(4, {shape(40)});
  masked_b.parent = 3;
  const Document doc = doc_of({share(mask_a), share(masked_a), share(mask_b), share(masked_b)});
  const DisplayList list = scene_display_list(doc, 0, 0);
  ASSERT_EQ(list.mask_slots.size(), 2u);
  EXPECT_EQ(list.mask_modes, (std::vector<MaskMode>{MaskMode::coverage, MaskMode::luminance}));
  ASSERT_EQ(element_ids(list), (std::vector<std::uint64_t>{40, 30, 20, 10}));
  struct Want {
    std::uint32_t mask_state, mask_index, mask_content, mask_slot;
  };
  const Want want[] = {{1, 1, 0, 0}, {0, 0, 1, 1}, {1, 0, 0, 0}, {0, 0, 1, 0}};
  for (std::size_t i = 0; i < 4; ++i) {
    const DisplayItem& item = list.items[i];
    EXPECT_EQ(item.mask_state, want[i].mask_state) << i;
    EXPECT_EQ(item.mask_index, want[i].mask_index) << i;
    EXPECT_EQ(item.mask_content, want[i].mask_content) << i;
    if (want[i].mask_content) {
      EXPECT_EQ(item.mask_slot, want[i].mask_slot) << i;
    }
  }
}

TEST(FrameCompose, HiddenMaskLeavesItsLayersUnmasked) {
  Layer mask = layer(1, {shape(10)}, LayerKind::Mask);
  mask.visible = false;
  Layer masked = layer(2, {shape(20)});
  masked.parent = 1;
  const Document doc = doc_of({share(mask), share(masked)});
  const DisplayList list = scene_display_list(doc, 0, 0);
  EXPECT_TRUE(list.mask_slots.empty());
  ASSERT_EQ(element_ids(list), (std::vector<std::uint64_t>{20}));
  EXPECT_EQ(list.items[0].mask_state, 0u);
}

TEST(FrameCompose, MaskInsideMaskedSymbolChainsToTheOuterSlot) {
  Layer inner_mask = layer(11, {shape(110)}, LayerKind::Mask);
  Layer inner_masked = layer(12, {shape(120)});
  inner_masked.parent = 11;
  Document doc;
  Layer outer_mask = layer(1, {shape(10)}, LayerKind::Mask);
  Layer outer_masked = layer(2, {instance(20, 7)});
  outer_masked.parent = 1;
  doc = doc_of({share(outer_mask), share(outer_masked)});
  doc.library.push_back(symbol(7, {share(inner_mask), share(inner_masked)}));
  const DisplayList list = scene_display_list(doc, 0, 0);
  ASSERT_EQ(list.mask_slots.size(), 2u);
  EXPECT_EQ(list.mask_slots[0], (MaskSlot{0, 0}));
  EXPECT_EQ(list.mask_slots[1], (MaskSlot{1, 0}));  // clipped by the outer mask
  ASSERT_EQ(list.items.size(), 3u);
  EXPECT_EQ(list.items[0].mask_state, 1u);  // inner masked artwork
  EXPECT_EQ(list.items[0].mask_index, 1u);
  EXPECT_EQ(list.items[1].mask_content, 1u);  // inner mask forms slot 1
  EXPECT_EQ(list.items[1].mask_slot, 1u);
  EXPECT_EQ(list.items[1].mask_state, 1u);
}

// A chain of `levels` Folder layers above a layer; the outermost is hidden.
Document folder_chain(std::size_t levels) {
  std::vector<Shared<Layer>> layers;
  for (std::size_t i = 0; i < levels; ++i) {
    Layer folder;
    folder.id = 100 + i;
    folder.kind = LayerKind::Folder;
    folder.visible = i != 0;
    if (i > 0) folder.parent = 100 + i - 1;
    layers.push_back(share(std::move(folder)));
  }
  Layer art = layer(1, {shape(10)});
  art.parent = 100 + levels - 1;
  layers.push_back(share(std::move(art)));
  return doc_of(std::move(layers));
}

TEST(FrameCompose, HiddenFolderHidesLayersUpTo16LevelsBelow) {
  struct Case {
    std::size_t levels;
    bool drawn;
  };
  for (const Case c : {Case{3, false}, Case{16, false}, Case{17, true}}) {
    const DisplayList list = scene_display_list(folder_chain(c.levels), 0, 0);
    EXPECT_EQ(list.items.size(), c.drawn ? 1u : 0u) << c.levels;
  }
}

TEST(FrameCompose, LayerOpacityMakesAGroupWithItsFolders) {
  struct Case {
    float layer;
    float folder;
    std::optional<float> group;
  };
  const Case cases[] = {
      {0.99995f, 1, std::nullopt},
      {0.5f, 0.5f, 0.25f},
      {kNaN, 1, std::nullopt},  // not a number counts as opaque
      {2, 0.5f, 0.5f},          // held to 1 first
  };
  for (const Case& c : cases) {
    Layer folder;
    folder.id = 100;
    folder.kind = LayerKind::Folder;
    folder.opacity = c.folder;
    Layer art = layer(1, {shape(10), shape(11)});
    art.parent = 100;
    art.opacity = c.layer;
    const DisplayList list = scene_display_list(doc_of({share(folder), share(art)}), 0, 0);
    ASSERT_EQ(list.items.size(), 2u);
    if (!c.group) {
      EXPECT_TRUE(list.groups.empty()) << c.layer;
      EXPECT_FALSE(list.items[0].group.has_value());
      continue;
    }
    ASSERT_EQ(list.groups.size(), 1u) << c.layer;
    EXPECT_FLOAT_EQ(list.groups[0].opacity, *c.group);
    EXPECT_FALSE(list.groups[0].parent.has_value());
    EXPECT_EQ(list.items[0].group, 0u);
    EXPECT_EQ(list.items[1].group, 0u);
    // The group carries the opacity; the items keep their own colour.
    EXPECT_EQ(list.items[0].color.multipliers[3], 1);
  }
}

TEST(FrameCompose, OutlinesFollowTheLayerUnlessAnOuterOneIsSet) {
  Layer art = layer(1, {shape(10)});
  art.outline = true;
  art.color = Rgba{0, 1, 0, 1};
  const Document doc = doc_of({share(art)});
  EXPECT_EQ(scene_display_list(doc, 0, 0).items[0].outline, 0u);
  const DisplayList preview = preview_display_list(doc, 0, 0);
  EXPECT_EQ(preview.items[0].outline, 1u);
  EXPECT_EQ(preview.items[0].outline_color, (Rgba{0, 1, 0, 1}));

  ItemBudget budget;
  DrawContext context = draw_context_new(std::nullopt, budget);
  context.show_outlines = true;
  context.outline = 1;
  context.outline_color = Rgba{1, 0, 1, 1};
  DisplayList list;
  emit_timeline_display_items(doc, doc.scenes[0]->timeline, 0, context, list, nullptr);
  ASSERT_EQ(list.items.size(), 1u);
  EXPECT_EQ(list.items[0].outline_color, (Rgba{1, 0, 1, 1}));
}

TEST(FrameCompose, ReferenceVideoRunsForItsDurationOnTheSceneOnly) {
  VideoRef video;
  video.id = 77;
  video.width = 320;
  video.height = 240;
  video.start = 10;
  video.offset = 0.5;
  video.duration = 1.5;  // seconds: frames 10 to 33 at 24 fps
  video.transform = Affine::translate(5, 0);
  Layer with_video;
  with_video.id = 1;
  with_video.opacity = 0.5f;
  with_video.video = Shared<VideoRef>::make(video);
  Document doc = doc_of({share(with_video)});
  doc.stage.fps = 24;

  struct Case {
    std::uint32_t frame;
    bool shown;
  };
  for (const Case c : {Case{9, false}, Case{10, true}, Case{33, true}, Case{34, false}}) {
    const DisplayList list = scene_display_list(doc, 0, c.frame);
    ASSERT_EQ(list.items.size(), c.shown ? 1u : 0u) << c.frame;
    if (!c.shown) continue;
    const DisplayItem& item = list.items[0];
    EXPECT_EQ(item.element_id, 77u);
    EXPECT_EQ(item.layer_id, 1u);
    EXPECT_TRUE(item.guide);
    EXPECT_FALSE(item.fill.has_value());
    EXPECT_FALSE(item.stroke.has_value());
    EXPECT_EQ(item.transform, Affine::translate(5, 0));
    EXPECT_EQ(item.color.multipliers, (std::array<float, 4>{1, 1, 1, 0.5f}));
    EXPECT_EQ(path_bounds(*item.path), (Rect{0, 0, 320, 240}));
  }

  // Inside a symbol the same layer draws no video.
  Document nested = doc_of({share(layer(1, {instance(2, 9)}))});
  nested.stage.fps = 24;
  nested.library.push_back(symbol(9, {share(with_video)}));
  EXPECT_TRUE(scene_display_list(nested, 0, 10).items.empty());
}

TEST(FrameCompose, GuideLayersAreMarkedAndLeftOutOfMasks) {
  const Document doc = doc_of({share(layer(1, {shape(10)}, LayerKind::Guide))});
  const DisplayList list = scene_display_list(doc, 0, 0);
  ASSERT_EQ(list.items.size(), 1u);
  EXPECT_TRUE(list.items[0].guide);

  // Under mask content a guide layer is not drawn at all.
  ItemBudget budget;
  DrawContext context = draw_context_new(std::nullopt, budget);
  context.mask_content = true;
  DisplayList masked;
  emit_timeline_display_items(doc, doc.scenes[0]->timeline, 0, context, masked, nullptr);
  EXPECT_TRUE(masked.items.empty());
}

TEST(FrameCompose, RigParentMovesTheChildLayer) {
  Layer lead = layer(1, {shape(10, Affine::translate(100, 0))});
  Layer child = layer(2, {shape(20, Affine::translate(0, 5))});
  child.rig_parent = 1;
  const DisplayList list = scene_display_list(doc_of({share(lead), share(child)}), 0, 0);
  ASSERT_EQ(element_ids(list), (std::vector<std::uint64_t>{20, 10}));
  EXPECT_EQ(list.items[0].transform, Affine::translate(100, 5));
}

TEST(FrameCompose, BrokenInputEndsBoundedAndUnchanged) {
  // Parent and rig-parent cycles, a dangling parent and NaN numbers.
  Layer a = layer(1, {shape(10, Affine{{kNaN, 0, 0, 1, 0, 0}})});
  Layer b = layer(2, {shape(20)});
  a.parent = 2;
  b.parent = 1;
  a.rig_parent = 2;
  b.rig_parent = 1;
  b.opacity = kNaN;
  b.depth = kNaN;
  Layer dangling = layer(3, {instance(30, 999)});  // names no symbol
  dangling.parent = 12345;
  Layer folder;
  folder.id = 4;
  folder.kind = LayerKind::Folder;
  folder.parent = 4;  // its own folder
  const Document doc = doc_of({share(a), share(b), share(dangling), share(folder)});
  const DisplayList list = scene_display_list(doc, 0, 0);
  EXPECT_EQ(list.items.size(), 2u);
  EXPECT_FALSE(list.truncated);
  EXPECT_TRUE(list.groups.empty());
}

TEST(FrameCompose, SymbolContainingItselfIsCutOffByDepthAndBudget) {
  // Each level draws a shape and two instances of itself: 2^33 levels of work
  // unless the walk is bounded.
  Document doc = doc_of({share(layer(1, {instance(2, 7)}))});
  doc.library.push_back(
      symbol(7, {share(layer(8, {shape(80), instance(81, 7), instance(82, 7)}))}));
  const DisplayList list = scene_display_list(doc, 0, 0);
  EXPECT_TRUE(list.truncated);
  EXPECT_FALSE(list.items.empty());
  // Every item reports the top-level instance it belongs to.
  for (const DisplayItem& item : list.items) {
    EXPECT_EQ(item.layer_id, 1u);
    EXPECT_EQ(item.element_id, 2u);
  }
}

TEST(FrameCompose, SymbolChainStopsBelowDepth32) {
  // Symbol i holds a shape and an instance of symbol i + 1; the scene places
  // symbol 0. The scene is depth 0, symbol i's timeline depth i + 1.
  Document doc = doc_of({share(layer(1, {instance(2, 1000)}))});
  for (std::uint64_t i = 0; i < 40; ++i) {
    doc.library.push_back(symbol(1000 + i, {share(layer(1, {shape(5), instance(6, 1001 + i)}))}));
  }
  const DisplayList list = scene_display_list(doc, 0, 0);
  EXPECT_EQ(list.items.size(), 32u);  // timelines of depth 1 to 32
  EXPECT_FALSE(list.truncated);
}

TEST(FrameCompose, ArmatureCycleFinishes) {
  ArmatureIn armature;
  Bone first;
  first.id = 1;
  first.parent = 10;
  first.child = 11;
  Bone second;
  second.id = 2;
  second.parent = 11;
  second.child = 10;  // back to the start
  second.spring = Spring{0.5f, 0.1f};
  armature.bones = {first, second};
  Layer rig = layer(1, {instance(10, 5), instance(11, 5)}, LayerKind::Armature);
  rig.armature = Shared<ArmatureIn>::make(armature);
  Document doc = doc_of({share(rig)});
  doc.library.push_back(symbol(5, {share(layer(1, {shape(50)}))}));
  for (std::uint32_t frame : {0u, 7u}) {
    const DisplayList list = scene_display_list(doc, 0, frame);
    EXPECT_EQ(list.items.size(), 2u) << frame;
    EXPECT_FALSE(list.truncated);
  }
}

TEST(FrameCompose, ArmatureLayerElementsArePosed) {
  ArmatureIn armature;
  Bone elbow;
  elbow.id = 1;
  elbow.parent = 10;
  elbow.child = 11;
  elbow.head = {20, 0};
  elbow.tail = {30, 0};
  elbow.rest = Affine::translate(20, 0);
  armature.bones = {elbow};
  Layer rig;
  rig.id = 1;
  rig.kind = LayerKind::Armature;
  rig.armature = Shared<ArmatureIn>::make(armature);
  Keyframe k;
  k.duration = 10;
  k.elements = {instance(10, 5, Affine::translate(100, 50)), instance(11, 5)};
  k.pose = {JointAngle{1, 0, 0, 0}};
  rig.keyframes.push_back(Shared<Keyframe>::make(k));

  const std::optional<KeyframeFrame> shown = layer_frame_elements(rig, 3, nullptr);
  ASSERT_TRUE(shown.has_value());
  ASSERT_EQ(shown->elements().size(), 2u);
  EXPECT_EQ(shown->elements()[1]->transform, Affine::translate(120, 50));
  EXPECT_FALSE(layer_frame_elements(rig, 10, nullptr).has_value());
}

std::optional<GuidePolyline> guide_of(std::vector<Shared<Element>> elements) {
  return guide_paths_at_frame(layer(1, std::move(elements), LayerKind::Guide), 0);
}

TEST(FrameCompose, GuideChainsOpenStrokesWhoseEndsMeet) {
  struct Case {
    const char* name;
    std::vector<Vec2> second;
    std::size_t points;
    float length;
  };
  const Case cases[] = {
      {"start at end, 0.7 apart", {{100.7f, 0}, {200, 0}}, 3, 200},
      {"start at end, 0.8 apart", {{100.8f, 0}, {200, 0}}, 2, 100},
      {"end at end", {{100, 50}, {100, 0.5f}}, 3, 150},
      {"end at start", {{-50, 0}, {0, 0.5f}}, 3, 150},
      {"start at start", {{0.5f, 0}, {0, -50}}, 3, 150},
  };
  for (const Case& c : cases) {
    const std::optional<GuidePolyline> guide =
        guide_of({shape(1, {}, line_path({{0, 0}, {100, 0}})), shape(2, {}, line_path(c.second))});
    ASSERT_TRUE(guide.has_value()) << c.name;
    EXPECT_EQ(guide->points.size(), c.points) << c.name;
    EXPECT_NEAR(guide->total(), c.length, 0.01f) << c.name;
  }
}

TEST(FrameCompose, GuideStartingWithAClosedShapeIsThatShape) {
  const std::optional<GuidePolyline> guide =
      guide_of({shape(1, {}, line_path({{kNaN, 0}, {1, 1}})), shape(2, {}, rect_path(10, 20)),
                shape(3, {}, line_path({{0, 0}, {-100, 0}}))});
  ASSERT_TRUE(guide.has_value());
  EXPECT_EQ(guide->points.size(), 5u);
  EXPECT_EQ(guide->points.front(), guide->points.back());
  EXPECT_NEAR(guide->total(), 60, 1e-4f);
  EXPECT_FALSE(guide_of({instance(1, 2)}).has_value());
}

TEST(FrameCompose, TestMovieUsesThePlayersSceneAndFrame) {
  Document doc = doc_of({share(layer(1, {shape(10)}))});
  Layer late;
  late.id = 2;
  late.keyframes.push_back(key(4, 1, {shape(20)}));
  Scene second;
  second.timeline.layers.push_back(share(late));
  doc.scenes.push_back(Shared<Scene>::make(std::move(second)));
  PlayerState player;
  player.scene = 1;
  player.frame = 4;
  EXPECT_EQ(element_ids(test_movie_display_list(doc, player)), (std::vector<std::uint64_t>{20}));
  player.scene = 5;
  EXPECT_TRUE(test_movie_display_list(doc, player).items.empty());
}

}  // namespace
}  // namespace kestrova
