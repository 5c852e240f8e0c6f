#include "engine/session/session_access.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "doc/document.hpp"
#include "doc/tests/scene_fixtures.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/frame_queries.hpp"

namespace kestrova {
namespace {

using fixture::key;
using fixture::shape;
using Pairs = std::vector<SelectionPair>;

Layer make_layer(std::uint64_t id, std::vector<Shared<Keyframe>> keyframes = {key(0, 1, {})},
                 LayerKind kind = LayerKind::Normal) {
  Layer layer;
  layer.id = id;
  layer.name = "Layer " + std::to_string(id);
  layer.kind = kind;
  layer.keyframes = std::move(keyframes);
  return layer;
}

Engine session(std::vector<Layer> layers, std::uint64_t current) {
  Engine engine;
  Scene scene;
  for (Layer& layer : layers)
    scene.timeline.layers.push_back(fixture::share(std::move(layer)));
  engine.document.scenes.push_back(Shared<Scene>::make(std::move(scene)));
  engine.layer = current;
  engine.state = draw_state_stamp();
  return engine;
}

Selection select(const Pairs& pairs) {
  Selection selection;
  for (const SelectionPair& pair : pairs)
    selection_toggle(selection, pair);
  return selection;
}

void expect_selection(const Selection& selection, const Pairs& expected) {
  EXPECT_EQ(selection.entries, expected);
  EXPECT_EQ(selection.members.size(), expected.size());
  for (const SelectionPair& pair : expected)
    EXPECT_TRUE(selection_contains(selection, pair));
}

TEST(SelectionOperations, ToggleRemoveAndClearKeepListAndSetTogether) {
  Selection selection = select({{1, 3}, {2, 4}, {1, 5}});
  expect_selection(selection, {{1, 3}, {2, 4}, {1, 5}});
  EXPECT_EQ(selected_ids_on_layer(selection, 1), (std::vector<std::uint64_t>{3, 5}));
  EXPECT_EQ(element_ids_of(selection.entries), (std::vector<std::uint64_t>{3, 4, 5}));

  selection_toggle(selection, {2, 4});
  expect_selection(selection, {{1, 3}, {1, 5}});
  selection_toggle(selection, {2, 4});
  expect_selection(selection, {{1, 3}, {1, 5}, {2, 4}});

  selection_remove(selection, {9, 9});
  expect_selection(selection, {{1, 3}, {1, 5}, {2, 4}});
  selection_remove(selection, {1, 3});
  expect_selection(selection, {{1, 5}, {2, 4}});

  selection_clear(selection);
  expect_selection(selection, {});
}

TEST(LayerSelectable, CameraAndArmatureLayersOnlyWhenCurrent) {
  Layer hidden = make_layer(4);
  hidden.visible = false;
  Engine engine = session(
      {make_layer(1, {key(0, 1, {})}, LayerKind::Camera),
       make_layer(2, {key(0, 1, {})}, LayerKind::Armature), make_layer(3), std::move(hidden)},
      3);
  struct Case {
    std::uint64_t layer;
    std::uint64_t current;
    bool expected;
  };
  for (const Case c : {Case{1, 3, false}, Case{1, 1, true}, Case{2, 3, false}, Case{2, 2, true},
                       Case{3, 1, true}, Case{4, 4, false}, Case{9, 9, false}}) {
    engine.layer = c.current;
    EXPECT_EQ(layer_selectable(engine, c.layer), c.expected) << c.layer << " with " << c.current;
  }
}

TEST(SelectedElements, LayersInTimelineOrderElementsInLayerOrder) {
  Engine engine = session({make_layer(1, {key(0, 1, {shape(10), shape(11), shape(12)})}),
                           make_layer(2, {key(0, 1, {shape(20)})})},
                          1);
  engine.selection = select({{2, 20}, {1, 12}, {7, 70}, {1, 10}});
  EXPECT_EQ(selected_layer_ids(engine), (std::vector<std::uint64_t>{1, 2}));
  std::vector<SelectionPair> got;
  for (const auto& [layer, element] : selected_elements(engine))
    got.emplace_back(layer, element->id);
  EXPECT_EQ(got, (Pairs{{1, 10}, {1, 12}, {2, 20}}));

  engine.selection = Selection{};
  EXPECT_TRUE(selected_layer_ids(engine).empty());
  EXPECT_TRUE(selected_elements(engine).empty());
}

TEST(SelectionBounds, UnitesTheSelectedItemsOrStaysInverted) {
  Element stroked = fixture::shape_element(11, Affine::translate(20, 0));
  Stroke stroke;
  stroke.width = 2;
  stroke.style.join = LineJoin::round;
  stroke.style.cap = LineCap::round;
  std::get<Shape>(stroked.kind).stroke = stroke;
  Engine engine = session({make_layer(1, {key(0, 1,
                                              {shape(10, Affine::translate(-5, -5)),
                                               Shared<Element>::make(std::move(stroked))})})},
                          1);
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(selection_bounds(engine), (Rect{inf, inf, -inf, -inf}));

  engine.selection = select({{1, 10}, {1, 11}});
  EXPECT_EQ(selection_bounds(engine), (Rect{-5, -5, 31, 11}));
  EXPECT_EQ(element_bounds_now(engine, 1, 11), (Rect{19, -1, 31, 11}));
  EXPECT_EQ(element_outline_bounds_now(engine, 1, 11), (Rect{20, 0, 30, 10}));
  EXPECT_TRUE(element_bounds_now(engine, 2, 11).empty());
}

TEST(RepairViewState, DropsVanishedElementsAndKeepsTheRestInOrder) {
  Engine engine = session(
      {make_layer(1, {key(0, 1, {shape(10), shape(12)})}), make_layer(2, {key(0, 1, {shape(20)})})},
      1);
  engine.selection = select({{2, 20}, {1, 11}, {1, 12}, {3, 30}, {1, 10}});
  repair_view_state(engine);
  expect_selection(engine.selection, {{2, 20}, {1, 12}, {1, 10}});
}

TEST(RepairViewState, LockedOrHiddenFoldersDropSelectionSixteenLevelsDown) {
  struct Case {
    std::size_t folders;  // nested above the layer; the outermost is locked or hidden
    bool hidden;
    bool kept;
  };
  for (const Case c : {Case{1, false, false}, Case{16, false, false}, Case{17, false, true},
                       Case{16, true, false}, Case{17, true, true}}) {
    std::vector<Layer> layers;
    for (std::size_t i = 0; i < c.folders; ++i) {
      Layer folder = make_layer(i + 1, {}, LayerKind::Folder);
      if (i > 0) folder.parent = i;
      if (i == 0 && c.hidden) folder.visible = false;
      if (i == 0 && !c.hidden) folder.locked = true;
      layers.push_back(std::move(folder));
    }
    Layer art = make_layer(100, {key(0, 1, {shape(5)})});
    art.parent = c.folders;
    layers.push_back(std::move(art));
    Engine engine = session(std::move(layers), 100);
    engine.selection = select({{100, 5}});
    repair_view_state(engine);
    EXPECT_EQ(engine.selection.size(), c.kept ? 1u : 0u)
        << c.folders << (c.hidden ? " hidden" : " locked");
  }
}

TEST(RepairViewState, CameraSelectionSurvivesThoughNotSelectable) {
  Engine engine = session(
      {make_layer(1, {key(0, 1, {fixture::camera(5, {})})}, LayerKind::Camera), make_layer(2)}, 2);
  engine.selection = select({{1, 5}});
  repair_view_state(engine);
  expect_selection(engine.selection, {{1, 5}});
  EXPECT_FALSE(layer_selectable(engine, 1));
}

TEST(RepairViewState, ClampsSceneAndPicksTheFirstLayer) {
  Engine engine = session({make_layer(7), make_layer(8)}, 99);
  engine.scene = 4;
  engine.frame = 500;
  repair_view_state(engine);
  EXPECT_EQ(engine.scene, 0u);
  EXPECT_EQ(engine.layer, 7u);
  EXPECT_EQ(engine.frame, 500u);  // the frame is not clamped here

  Engine bare;
  bare.layer = 3;
  bare.scene = 2;
  repair_view_state(bare);
  EXPECT_EQ(bare.scene, 0u);
  EXPECT_EQ(bare.layer, 0u);
}

TEST(RepairViewState, ADeletedOpenSymbolClosesItsLevels) {
  Engine engine = session({make_layer(1, {key(0, 1, {fixture::instance(5, 50)})})}, 1);
  Symbol symbol;
  symbol.id = 50;
  symbol.timeline.layers.push_back(fixture::share(make_layer(51, {key(0, 1, {shape(52)})})));
  engine.document.library.push_back(Shared<Symbol>::make(std::move(symbol)));
  EditStep step;
  step.kind = EditKind::SymbolStep;
  step.symbol = 50;
  step.placement = SelectionPair{1, 5};
  step.outer_layer = 1;
  engine.edit_path.push_back(step);
  engine.layer = 51;

  repair_view_state(engine);
  EXPECT_EQ(engine.edit_path.size(), 1u);  // still resolves

  engine.document.library.clear();
  repair_view_state(engine);
  EXPECT_TRUE(engine.edit_path.empty());
  EXPECT_EQ(engine.layer, 1u);
  expect_selection(engine.selection, {{1, 5}});
}

TEST(CameraTransformNow, OnlyThroughAVisibleCameraThatChangesTheView) {
  auto build = [](Affine camera_at, bool visible) {
    Layer cam = make_layer(1, {key(0, 1, {fixture::camera(5, camera_at)})}, LayerKind::Camera);
    cam.visible = visible;
    return session({std::move(cam), make_layer(2)}, 2);
  };
  Engine moved = build(Affine::translate(100, 100), true);
  EXPECT_TRUE(camera_transform_now(moved, 2).has_value());
  EXPECT_FALSE(camera_transform_now(moved, 9).has_value());
  moved.edit_path.push_back(EditStep{});
  EXPECT_FALSE(camera_transform_now(moved, 2).has_value());

  EXPECT_FALSE(camera_transform_now(build(Affine::translate(100, 100), false), 2).has_value());
  const Stage stage;
  const Affine centred = Affine::translate(stage.width / 2.0f, stage.height / 2.0f);
  EXPECT_FALSE(camera_transform_now(build(centred, true), 2).has_value());
  Engine no_scene = build(Affine::translate(100, 100), true);
  no_scene.scene = 3;
  EXPECT_FALSE(camera_transform_now(no_scene, 2).has_value());
}

TEST(ClearDisplayCaches, TheNextListIsBuiltAfresh) {
  Engine engine = session({make_layer(1, {key(0, 1, {shape(10)})})}, 1);
  const auto first = frame_display_list(engine);
  clear_display_caches(engine);
  EXPECT_EQ(engine.display_cache, nullptr);
  EXPECT_NE(frame_display_list(engine).get(), first.get());
}

TEST(PropertyValueRange, ReadsTheRangeTable) {
  struct Case {
    const char* key;
    float min;
    float max;
  };
  for (const Case c : {Case{"x", -1'000'000, 1'000'000}, Case{"rotation", -100'000, 100'000},
                       Case{"skew", -89, 89}, Case{"alpha", 0, 100}, Case{"red_offset", -255, 255},
                       Case{"filter.0.blur_x", 0, 255}, Case{"filter.1.hue", -180, 180},
                       Case{"filter.0.quality", 1, 3}, Case{"filter.0.stop_3_alpha", 0, 100}}) {
    const std::optional<PropertyRange> range = property_value_range(c.key);
    ASSERT_TRUE(range) << c.key;
    EXPECT_EQ(range->min, c.min) << c.key;
    EXPECT_EQ(range->max, c.max) << c.key;
  }
  EXPECT_FALSE(property_value_range("width"));
}

}  // namespace
}  // namespace kestrova
