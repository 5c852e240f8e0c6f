#include "engine/session/frame_queries.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "doc/display_list.hpp"
#include "doc/document.hpp"
#include "doc/tests/scene_fixtures.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/parent_edits.hpp"

namespace kestrova {
namespace {

using fixture::key;
using fixture::shape;

Layer make_layer(std::uint64_t id, std::string name,
                 std::vector<Shared<Keyframe>> keyframes = {key(0, 1, {})}) {
  Layer layer;
  layer.id = id;
  layer.name = std::move(name);
  layer.keyframes = std::move(keyframes);
  return layer;
}

// A session on one scene holding `layers` (top first), without the repair
// pass so each case sees exactly the records it built.
Engine session(std::vector<Layer> layers, std::uint64_t current) {
  Engine engine;
  Scene scene;
  scene.name = "Scene 1";
  for (Layer& layer : layers)
    scene.timeline.layers.push_back(fixture::share(std::move(layer)));
  engine.document.scenes.push_back(Shared<Scene>::make(std::move(scene)));
  engine.layer = current;
  engine.state = draw_state_stamp();
  return engine;
}

std::string failure(const auto& result) {
  if (result) return "(succeeded)";
  return result.error().payload();
}

const Layer& layer_of(const Engine& engine, std::size_t index) {
  return *engine.document.scenes[0]->timeline.layers[index];
}

TEST(TimelineLength, LastSpansDecideAndArithmeticSaturates) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> last_keys;  // (start, duration) per layer
    std::uint32_t expected;
  };
  const std::vector<Case> cases = {
      {"no layers", {}, 1},
      {"a zero duration counts one", {{0, 0}}, 1},
      {"largest end over layers", {{10, 5}, {3, 20}}, 23},
      {"overflow stops at the top", {{4'294'967'290u, 100}}, 4'294'967'295u},
  };
  for (const Case& c : cases) {
    std::vector<Layer> layers;
    std::uint64_t id = 1;
    for (auto [start, duration] : c.last_keys)
      layers.push_back(make_layer(id++, "L", {key(start, duration, {})}));
    const Engine engine = session(std::move(layers), 1);
    EXPECT_EQ(timeline_length(engine), c.expected) << c.name;
  }
}

TEST(CurrentLayer, FoundByIdNotPosition) {
  Engine engine = session({make_layer(5, "A"), make_layer(9, "B")}, 9);
  ASSERT_NE(current_layer(engine), nullptr);
  EXPECT_EQ(current_layer(engine)->name, "B");
  EXPECT_EQ(current_layer_index(engine), 1u);
  engine.layer = 4;
  EXPECT_EQ(current_layer(engine), nullptr);
  EXPECT_EQ(current_layer_index(engine), std::nullopt);
}

TEST(FrameDisplayList, CachedUntilAKeyPartChanges) {
  Layer layer = make_layer(1, "L", {key(0, 10, {shape(2)})});
  Engine engine = session({std::move(layer)}, 1);
  Scene second;
  second.timeline.layers.push_back(fixture::share(make_layer(3, "M", {key(0, 1, {shape(4)})})));
  engine.document.scenes.push_back(Shared<Scene>::make(std::move(second)));
  Symbol symbol;
  symbol.id = 50;
  symbol.timeline.layers.push_back(fixture::share(make_layer(51, "S", {key(0, 10, {shape(52)})})));
  engine.document.library.push_back(Shared<Symbol>::make(std::move(symbol)));

  const std::shared_ptr<const DisplayList> first = frame_display_list(engine);
  ASSERT_EQ(first->items.size(), 1u);
  EXPECT_EQ(first->items[0].element_id, 2u);
  EXPECT_EQ(frame_display_list(engine).get(), first.get());

  struct Case {
    const char* name;
    void (*change)(Engine&);
  };
  const std::vector<Case> cases = {
      {"frame", [](Engine& e) { e.frame = 3; }},
      {"state", [](Engine& e) { e.state = draw_state_stamp(); }},
      {"scene", [](Engine& e) { e.scene = 1; }},
      {"edit path",
       [](Engine& e) {
         EditStep step;
         step.kind = EditKind::SymbolStep;
         step.symbol = 50;
         e.edit_path.push_back(step);
       }},
      {"cleared", [](Engine& e) { clear_frame_display_cache(e); }},
  };
  std::shared_ptr<const DisplayList> previous = first;
  for (const Case& c : cases) {
    c.change(engine);
    const std::shared_ptr<const DisplayList> next = frame_display_list(engine);
    EXPECT_NE(next.get(), previous.get()) << c.name;
    EXPECT_EQ(frame_display_list(engine).get(), next.get()) << c.name;
    previous = next;
  }
  // The list handed out first is still whole after the slot moved on.
  ASSERT_EQ(first->items.size(), 1u);
  EXPECT_EQ(first->items[0].element_id, 2u);
  // Inside the symbol the list shows the symbol's own layers.
  ASSERT_EQ(previous->items.size(), 1u);
  EXPECT_EQ(previous->items[0].element_id, 52u);
}

TEST(FrameDisplayList, OutOfRangeSceneDrawsNothing) {
  Engine engine = session({make_layer(1, "L", {key(0, 1, {shape(2)})})}, 1);
  engine.scene = 7;
  EXPECT_TRUE(frame_display_list(engine)->items.empty());
}

TEST(SelectedLayers, PanelRowsCountOnlyWithTheCurrentLayer) {
  struct Case {
    const char* name;
    std::vector<std::uint64_t> rows;
    std::uint64_t current;
    std::vector<std::uint64_t> expected;
  };
  // Layers A=1, B=2, C=3, D=4 from the top.
  const std::vector<Case> cases = {
      {"timeline order", {4, 2}, 4, {2, 4}},
      {"current not among the rows", {4}, 3, {3}},
      {"no rows", {}, 2, {2}},
      {"current outside the timeline", {9, 2}, 9, {9}},
  };
  for (const Case& c : cases) {
    Engine engine =
        session({make_layer(1, "A"), make_layer(2, "B"), make_layer(3, "C"), make_layer(4, "D")},
                c.current);
    engine.selected_layer_ids = c.rows;
    EXPECT_EQ(selected_layers(engine), c.expected) << c.name;
  }
}

TEST(ElementsBounds, StrokeReachGrowsTheBoxBeforeTheTransform) {
  struct Case {
    const char* name;
    float width;
    LineCap cap;
    LineJoin join;
    float miter;
    Dash dash;
    std::vector<WidthPoint> profile;  // empty: uniform width
    bool empty_profile;
    float reach;
  };
  const float root2 = 1.4142135f;
  const std::vector<Case> cases = {
      {"square cap, round join",
       10,
       LineCap::square,
       LineJoin::round,
       4,
       SolidDash{},
       {},
       false,
       5 * root2},
      {"miter limit beats the cap",
       10,
       LineCap::square,
       LineJoin::miter,
       4,
       SolidDash{},
       {},
       false,
       20},
      {"dotted ignores the square cap",
       10,
       LineCap::square,
       LineJoin::round,
       4,
       DottedDash{2},
       {},
       false,
       5},
      {"miter limit held to 100",
       2,
       LineCap::butt,
       LineJoin::miter,
       500,
       SolidDash{},
       {},
       false,
       100},
      {"miter limit held to 1",
       10,
       LineCap::butt,
       LineJoin::miter,
       0.5f,
       SolidDash{},
       {},
       false,
       5},
      {"negative width", -4, LineCap::square, LineJoin::round, 4, SolidDash{}, {}, false, 0},
      {"infinite width",
       std::numeric_limits<float>::infinity(),
       LineCap::round,
       LineJoin::round,
       4,
       SolidDash{},
       {},
       false,
       0},
      {"profile takes its widest side",
       10,
       LineCap::round,
       LineJoin::bevel,
       4,
       SolidDash{},
       {{0, 1, 0.5f}, {1, 0.25f, 2}},
       false,
       10},
      {"empty profile draws no reach",
       10,
       LineCap::round,
       LineJoin::round,
       4,
       SolidDash{},
       {},
       true,
       0},
  };
  for (const Case& c : cases) {
    Element element = fixture::shape_element(2, Affine::translate(100, 50));
    Stroke stroke;
    stroke.width = c.width;
    stroke.style.cap = c.cap;
    stroke.style.join = c.join;
    stroke.style.miter_limit = c.miter;
    stroke.style.dash = c.dash;
    if (!c.profile.empty() || c.empty_profile) stroke.profile = WidthProfile::make(c.profile);
    std::get<Shape>(element.kind).stroke = stroke;
    Engine engine =
        session({make_layer(1, "L", {key(0, 1, {Shared<Element>::make(std::move(element))})})}, 1);
    const Rect box = elements_bounds(engine, 2);
    EXPECT_FLOAT_EQ(box.min_x, 100 - c.reach) << c.name;
    EXPECT_FLOAT_EQ(box.min_y, 50 - c.reach) << c.name;
    EXPECT_FLOAT_EQ(box.max_x, 110 + c.reach) << c.name;
    EXPECT_FLOAT_EQ(box.max_y, 60 + c.reach) << c.name;
  }
}

TEST(ElementsBounds, AnElementThatDrawsNothingGivesTheEmptyBox) {
  Engine engine = session({make_layer(1, "L", {key(0, 1, {shape(2)})})}, 1);
  EXPECT_TRUE(elements_bounds(engine, 3).empty());
  const Rect rotated = [&] {
    Engine turned =
        session({make_layer(1, "L", {key(0, 1, {shape(2, Affine{{0, 1, -1, 0, 0, 0}})})})}, 1);
    return elements_bounds(turned, 2);
  }();
  EXPECT_FLOAT_EQ(rotated.min_x, -10);
  EXPECT_FLOAT_EQ(rotated.max_x, 0);
  EXPECT_FLOAT_EQ(rotated.min_y, 0);
  EXPECT_FLOAT_EQ(rotated.max_y, 10);
}

TEST(LayerMutById, CopiesSharedLayersAndNamesMissingOnes) {
  Engine engine = session({make_layer(1, "A"), make_layer(2, "B")}, 1);
  const Document snapshot = clone_document(engine.document);
  const CommandExpected<Layer*> layer = layer_mut_by_id(engine, 2);
  ASSERT_TRUE(layer);
  (*layer)->name = "changed";
  EXPECT_EQ(layer_of(engine, 1).name, "changed");
  EXPECT_EQ(snapshot.scenes[0]->timeline.layers[1]->name, "B");
  EXPECT_EQ((*layer_mut_by_id(engine, std::nullopt))->id, 1u);
  EXPECT_EQ(failure(layer_mut_by_id(engine, 7)), "no layer with id 7");
}

// ---- editable_keyframe

Layer folder(std::uint64_t id, std::string name, bool locked,
             std::optional<std::uint64_t> parent = std::nullopt) {
  Layer layer = make_layer(id, std::move(name), {});
  layer.kind = LayerKind::Folder;
  layer.locked = locked;
  layer.parent = parent;
  return layer;
}

TEST(EditableKeyframe, RefusalsComeInTheirOrder) {
  struct Case {
    const char* name;
    LayerKind kind;
    bool locked;
    bool in_locked_folder;
    EditTarget target;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"folder before camera mismatch", LayerKind::Folder, true, true, EditTarget::Camera,
       "'Art' is a folder; pick a layer inside it to draw on"},
      {"camera layer for artwork", LayerKind::Camera, true, true, EditTarget::Artwork,
       "'Art' is the camera layer: it holds the camera, not artwork. Pick another layer to draw "
       "on, or move the camera with the Camera tool"},
      {"camera command elsewhere", LayerKind::Normal, true, true, EditTarget::Camera,
       "that is not the camera layer"},
      {"armature layer for artwork", LayerKind::Armature, true, true, EditTarget::Artwork,
       "'Art' is an armature layer: it holds the armature's instances, posed by their bones. "
       "Drag a bone (or an instance) to pose it, drag the root instance to move it all, or pick "
       "another layer to draw on"},
      {"armature command elsewhere", LayerKind::Normal, true, true, EditTarget::Armature,
       "that is not an armature layer"},
      {"locked folder before locked layer", LayerKind::Normal, true, true, EditTarget::Artwork,
       "layer 'Art' is in a locked folder"},
      {"locked layer", LayerKind::Normal, true, false, EditTarget::Artwork,
       "layer 'Art' is locked"},
      {"camera layer for the camera", LayerKind::Camera, false, false, EditTarget::Camera, ""},
      {"armature layer for posing", LayerKind::Armature, false, false, EditTarget::Armature, ""},
  };
  for (const Case& c : cases) {
    Layer art = make_layer(2, "Art", {key(0, 5, {shape(3)})});
    art.kind = c.kind;
    art.locked = c.locked;
    art.parent = 1;
    Engine engine = session({folder(1, "Outer", c.in_locked_folder), std::move(art)}, 2);
    const CommandExpected<Keyframe*> keyframe = editable_keyframe(engine, c.target);
    if (c.expected.empty()) {
      EXPECT_TRUE(keyframe) << c.name << ": " << failure(keyframe);
    } else {
      EXPECT_EQ(failure(keyframe), c.expected) << c.name;
    }
  }
}

TEST(EditableKeyframe, AParentScaledToNothingComesFirst) {
  Layer art = make_layer(2, "Art", {});
  art.kind = LayerKind::Folder;  // would be refused next
  Engine engine = session({make_layer(1, "Parent"), std::move(art)}, 2);
  engine.in_flight.parent_cache = ParentCache{0, 0, 0, {{1, 2, Affine::scale(0, 1)}}};
  EXPECT_EQ(failure(editable_keyframe(engine, EditTarget::Artwork)),
            "this layer's parent is scaled to nothing at this frame, so its artwork can't be "
            "placed here: edit it at another frame, or remove the parent (Modify › Timeline › "
            "Remove Parent)");
  engine.in_flight.parent_cache = ParentCache{0, 0, 0, {{1, 2, Affine::scale(1e-7f, 1e-7f)}}};
  EXPECT_NE(failure(editable_keyframe(engine, EditTarget::Artwork)).find("scaled to nothing"),
            std::string::npos);
}

TEST(EditableKeyframe, MissingCurrentLayerIsNamed) {
  Engine engine = session({make_layer(1, "A")}, 42);
  EXPECT_EQ(failure(editable_keyframe(engine, EditTarget::Artwork)), "no layer with id 42");
}

TEST(EditableKeyframe, FolderWalkStopsAfterSixteenSteps) {
  struct Case {
    std::size_t folders;  // nested folders above the layer; the outermost is locked
    bool refused;
  };
  for (const Case c : {Case{16, true}, Case{17, false}}) {
    std::vector<Layer> layers;
    for (std::size_t i = 0; i < c.folders; ++i) {
      const std::optional<std::uint64_t> parent =
          i == 0 ? std::nullopt : std::optional<std::uint64_t>(i);
      layers.push_back(folder(i + 1, "F", i == 0, parent));
    }
    Layer art = make_layer(100, "Art", {key(0, 1, {})});
    art.parent = c.folders;
    layers.push_back(std::move(art));
    Engine engine = session(std::move(layers), 100);
    EXPECT_EQ(!editable_keyframe(engine, EditTarget::Artwork), c.refused) << c.folders;
  }
}

TEST(EditableKeyframe, KeysThePlayheadWhereTheSpanCannotBeEdited) {
  Tween classic;
  Keyframe tweened;
  tweened.start = 0;
  tweened.duration = 10;
  tweened.elements = {shape(3)};
  tweened.tween = classic;
  Keyframe moving = tweened;
  moving.tween.reset();
  moving.motion = Motion{};
  moving.motion->target = 3;

  struct Case {
    const char* name;
    std::vector<Shared<Keyframe>> keys;
    std::uint32_t frame;
    // (start, duration) of every keyframe afterwards, and of the one handed out.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans;
    std::pair<std::uint32_t, std::uint32_t> handed;
  };
  const std::vector<Case> cases = {
      {"inside a classic tween", {Shared<Keyframe>::make(tweened)}, 4, {{0, 4}, {4, 6}}, {4, 6}},
      {"on a classic tween's first frame",
       {Shared<Keyframe>::make(tweened)},
       0,
       {{0, 10}},
       {0, 10}},
      {"inside a motion tween", {Shared<Keyframe>::make(moving)}, 4, {{0, 10}}, {0, 10}},
      {"inside a plain span", {key(0, 10, {shape(3)})}, 6, {{0, 10}}, {0, 10}},
      {"past the last keyframe", {key(0, 2, {shape(3)})}, 5, {{0, 5}, {5, 1}}, {5, 1}},
      {"in a gap before the next",
       {key(0, 2, {shape(3)}), key(8, 1, {})},
       5,
       {{0, 5}, {5, 3}, {8, 1}},
       {5, 3}},
      {"before the first keyframe", {key(4, 2, {shape(3)})}, 1, {{1, 1}, {4, 2}}, {1, 1}},
  };
  for (const Case& c : cases) {
    Engine engine = session({make_layer(1, "L", c.keys)}, 1);
    engine.frame = c.frame;
    const CommandExpected<Keyframe*> keyframe = editable_keyframe(engine, EditTarget::Artwork);
    ASSERT_TRUE(keyframe) << c.name << ": " << failure(keyframe);
    EXPECT_EQ(std::make_pair((*keyframe)->start, (*keyframe)->duration), c.handed) << c.name;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans;
    for (const Shared<Keyframe>& k : layer_of(engine, 0).keyframes)
      spans.emplace_back(k->start, k->duration);
    EXPECT_EQ(spans, c.spans) << c.name;
  }
}

TEST(EditableKeyframe, KeyingPastTheFrameLimitIsRefusedUnchanged) {
  Engine engine = session({make_layer(1, "L", {key(0, 2, {shape(3)})})}, 1);
  engine.frame = 100'001;
  const CommandExpected<Keyframe*> keyframe = editable_keyframe(engine, EditTarget::Artwork);
  ASSERT_FALSE(keyframe);
  EXPECT_EQ(keyframe.error().kind(), CommandError::Kind::BadParam);
  EXPECT_EQ(keyframe.error().payload(), "frame must be at most 100000");
  ASSERT_EQ(layer_of(engine, 0).keyframes.size(), 1u);
  EXPECT_EQ(layer_of(engine, 0).keyframes[0]->duration, 2u);
}

TEST(EditableKeyframe, NewKeysCarryOnTheArtworkAndSnapshotsKeepTheirs) {
  Engine engine = session({make_layer(1, "L", {key(0, 2, {shape(3), shape(4)})})}, 1);
  engine.frame = 6;
  const Document snapshot = clone_document(engine.document);
  const CommandExpected<Keyframe*> keyframe = editable_keyframe(engine, EditTarget::Artwork);
  ASSERT_TRUE(keyframe);
  ASSERT_EQ((*keyframe)->elements.size(), 2u);
  EXPECT_EQ((*keyframe)->elements[0]->id, 3u);
  EXPECT_EQ((*keyframe)->elements[1]->id, 4u);
  const Layer& before = *snapshot.scenes[0]->timeline.layers[0];
  ASSERT_EQ(before.keyframes.size(), 1u);
  EXPECT_EQ(before.keyframes[0]->duration, 2u);
}

// ---- Selection queries

TEST(SelectedOnCurrentLayer, AnswersTheKeyframesSelectedElementsInItsOrder) {
  Engine engine = session(
      {make_layer(1, "L", {key(0, 2, {shape(3), shape(4), shape(5)}), key(2, 2, {shape(6)})}),
       make_layer(2, "M", {key(0, 4, {shape(7)})})},
      1);
  EXPECT_EQ(failure(selected_on_current_layer(engine)), "nothing is selected");

  engine.selection = selection_from_ids(2, {7});
  EXPECT_EQ(failure(selected_on_current_layer(engine)), "nothing is selected");

  engine.selection = selection_from_ids(1, {5, 3});
  add_to_selection(engine.selection, 2, {7});
  CommandExpected<std::vector<Element*>> selected = selected_on_current_layer(engine);
  ASSERT_TRUE(selected);
  std::vector<std::uint64_t> ids;
  for (const Element* e : *selected)
    ids.push_back(e->id);
  EXPECT_EQ(ids, (std::vector<std::uint64_t>{3, 5}));

  engine.selection = selection_from_ids(1, {6});
  selected = selected_on_current_layer(engine);
  ASSERT_TRUE(selected);
  EXPECT_TRUE(selected->empty());
}

TEST(SelectionForEffects, ArmatureLayersAnswerEveryKeyframesInstances) {
  Layer rig = make_layer(
      2, "Rig", {key(0, 2, {shape(3), shape(4)}), key(2, 2, {shape(4)}), key(4, 2, {shape(5)})});
  rig.kind = LayerKind::Armature;
  rig.parent = 1;
  Engine engine = session({folder(1, "Outer", false), std::move(rig)}, 2);
  EXPECT_EQ(failure(selection_for_effects(engine)), "nothing is selected");

  engine.selection = selection_from_ids(2, {4});
  engine.frame = 5;  // no playhead check on this path
  const Document snapshot = clone_document(engine.document);
  const CommandExpected<std::vector<Element*>> selected = selection_for_effects(engine);
  ASSERT_TRUE(selected) << failure(selected);
  ASSERT_EQ(selected->size(), 2u);
  (*selected)[0]->name = "posed";
  EXPECT_EQ(layer_of(engine, 1).keyframes[0]->elements[1]->name, "posed");
  EXPECT_EQ(snapshot.scenes[0]->timeline.layers[1]->keyframes[0]->elements[1]->name, "");
  // The keyframe without a selected instance is left shared.
  EXPECT_TRUE(
      layer_of(engine, 1).keyframes[2].same(snapshot.scenes[0]->timeline.layers[1]->keyframes[2]));

  Engine locked_folder = session({folder(1, "Outer", true), layer_of(engine, 1)}, 2);
  locked_folder.selection = engine.selection;
  EXPECT_EQ(failure(selection_for_effects(locked_folder)),
            "the armature layer is in a locked folder");

  Layer locked = layer_of(engine, 1);
  locked.locked = true;
  Engine locked_layer = session({folder(1, "Outer", false), std::move(locked)}, 2);
  locked_layer.selection = engine.selection;
  EXPECT_EQ(failure(selection_for_effects(locked_layer)), "layer 'Rig' is locked");
}

TEST(SelectionForEffects, OtherLayersGoThroughThePlayhead) {
  Layer cam = make_layer(1, "Cam", {key(0, 1, {shape(3)})});
  cam.kind = LayerKind::Camera;
  Engine engine = session({std::move(cam)}, 1);
  engine.selection = selection_from_ids(1, {3});
  EXPECT_NE(failure(selection_for_effects(engine)).find("is the camera layer"), std::string::npos);
}

}  // namespace
}  // namespace kestrova
