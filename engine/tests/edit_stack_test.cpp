#include "engine/session/edit_stack.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "doc/equality.hpp"
#include "doc/tests/scene_fixtures.hpp"
#include "engine/commands/cmds_symbol.hpp"
#include "engine/session/edit_context.hpp"
#include "engine/session/engine.hpp"
#include "engine/tests/handler_call.hpp"

namespace kestrova {
namespace {

using testing_handlers::call;

using fixture::key;
using fixture::layer_of;
using fixture::share;

// Layer 10: drawing object 11 at (30, 40), instance 12 of symbol 50 (two
// layers, 6 frames), over frames 0..9. Layer 15 below it is empty.
Engine stack_engine() {
  Document d = new_document();
  scene_make_mut(d.scenes[0]).timeline.layers = {
      layer_of(10, {key(0, 10,
                        {fixture::shape(11, Affine::translate(30, 40)),
                         fixture::instance(12, 50, Affine::scale(2, 2))})}),
      layer_of(15, {key(0, 10, {})})};
  Symbol symbol;
  symbol.id = 50;
  symbol.timeline.layers = {layer_of(51, {key(0, 6, {})}), layer_of(52, {key(0, 1, {})})};
  d.library = {Shared<Symbol>::make(std::move(symbol))};
  d.next_id = 1000;
  Engine engine = engine_new(std::move(d));
  engine.layer = 10;
  return engine;
}

Keyframe& scene_keyframe(Engine& engine, std::size_t layer = 0) {
  return keyframe_make_mut(
      layer_make_mut(scene_make_mut(engine.document.scenes[0]).timeline.layers[layer])
          .keyframes[0]);
}

const Element& scene_element(const Engine& engine, std::size_t index) {
  return *engine.document.scenes[0]->timeline.layers[0]->keyframes[0]->elements[index];
}

// The keyframe inside the opened drawing object, for change.
Keyframe& inner_keyframe(Engine& engine) {
  Timeline* timeline = *edited_timeline_mut(engine);
  return keyframe_make_mut(layer_make_mut(timeline->layers[0]).keyframes[0]);
}

TEST(EnterSymbolEdit, KeepsTheOuterStateAndClampsTheFrame) {
  struct Case {
    std::uint32_t requested;
    std::uint32_t expected;
  };
  const Case cases[] = {{0, 0}, {5, 5}, {6, 5}, {4'000'000'000u, 5}};
  for (const Case& c : cases) {
    Engine engine = stack_engine();
    engine.frame = 7;
    engine.selection = selection_from_ids(10, {11, 12});
    const Selection before = engine.selection;
    const std::uint64_t revision = engine.revision;
    enter_symbol_edit(engine, EditKind::SymbolStep, 50, SelectionPair{10, 12}, {}, c.requested);
    EXPECT_EQ(engine.frame, c.expected) << c.requested;
    EXPECT_EQ(engine.layer, 51u);
    EXPECT_TRUE(engine.selection.empty());
    EXPECT_EQ(engine.revision, revision + 1);
    const EditStep& step = engine.edit_path.back();
    EXPECT_EQ(step.outer_selection.entries, before.entries);
    EXPECT_EQ(step.outer_layer, 10u);
    EXPECT_EQ(step.outer_frame, 7u);
  }
}

TEST(EnterSymbolEdit, EmptySymbolHasNoLayerAndFrameZero) {
  Engine engine = stack_engine();
  symbol_make_mut(engine.document.library[0]).timeline.layers.clear();
  engine.frame = 3;
  enter_symbol_edit(engine, EditKind::SymbolStep, 50, std::nullopt, {}, 4);
  EXPECT_EQ(engine.layer, 0u);
  EXPECT_EQ(engine.frame, 0u);
}

TEST(ExitEditLevel, EmptyPathChangesNothing) {
  Engine engine = stack_engine();
  engine.selection = selection_of_one(10, 11);
  const std::uint64_t revision = engine.revision;
  EXPECT_FALSE(exit_edit_level(engine));
  EXPECT_EQ(engine.revision, revision);
  EXPECT_EQ(engine.selection.entries, (std::vector<SelectionPair>{{10, 11}}));
}

TEST(ExitEditLevel, LibrarySymbolRestoresTheExactSelection) {
  Engine engine = stack_engine();
  engine.selection = selection_from_ids(15, {7, 3});
  add_to_selection(engine.selection, 10, {11});
  const std::vector<SelectionPair> before = engine.selection.entries;
  engine.frame = 4;
  engine.layer = 15;
  ASSERT_TRUE(call(cmd_symbol_edit, engine, {{"symbol", 50}}));
  ASSERT_TRUE(exit_edit_level(engine));
  EXPECT_EQ(engine.selection.entries, before);
  EXPECT_EQ(engine.selection.members.size(), before.size());
  EXPECT_EQ(engine.layer, 15u);
  EXPECT_EQ(engine.frame, 4u);
}

TEST(ExitEditLevel, InstanceLeavesItselfAloneSelected) {
  Engine engine = stack_engine();
  engine.frame = 2;
  engine.selection = selection_from_ids(10, {11, 12});
  ASSERT_TRUE(call(cmd_symbol_edit, engine, {{"id", 12}}));
  EXPECT_EQ(engine.edit_path.back().transform, Affine::scale(2, 2));
  const std::uint64_t revision = engine.revision;
  ASSERT_TRUE(exit_edit_level(engine));
  EXPECT_EQ(engine.selection.entries, (std::vector<SelectionPair>{{10, 12}}));
  EXPECT_EQ(engine.layer, 10u);
  EXPECT_EQ(engine.frame, 2u);
  EXPECT_EQ(engine.revision, revision + 1);
}

TEST(DrawingObject, OpeningMakesAGroupOfOneMergeShape) {
  Engine engine = stack_engine();
  const std::uint64_t state = engine.state;
  ASSERT_TRUE(call(cmd_symbol_edit, engine, {{"id", 11}}));
  const Element& group = scene_element(engine, 0);
  EXPECT_EQ(group.id, 11u);
  EXPECT_EQ(group.transform, Affine::translate(30, 40));
  const Timeline& members = std::get<Group>(group.kind).members;
  ASSERT_EQ(members.layers.size(), 1u);
  EXPECT_EQ(members.layers[0]->id, 1001u);
  EXPECT_EQ(members.layers[0]->name, "Layer 1");
  const Element& inner = *members.layers[0]->keyframes[0]->elements.at(0);
  EXPECT_EQ(inner.id, 1000u);
  EXPECT_TRUE(inner.transform.is_identity());
  EXPECT_TRUE(std::get<Shape>(inner.kind).merge);
  EXPECT_EQ(engine.document.next_id, 1002u);

  const EditStep& step = engine.edit_path.back();
  EXPECT_EQ(step.kind, EditKind::DrawingObjectStep);
  ASSERT_TRUE(step.drawing_base);
  EXPECT_EQ(step.drawing_base->state_before, state);
  EXPECT_EQ(step.drawing_base->state_after, engine.state);
  EXPECT_NE(engine.state, state);
  EXPECT_EQ(engine.layer, 1001u);
}

TEST(DrawingObject, OpenAndCloseWithoutEditLeavesNoTrace) {
  Engine engine = stack_engine();
  const Document before = clone_document(engine.document);
  const std::uint64_t state = engine.state;
  ASSERT_TRUE(call(cmd_symbol_edit, engine, {{"id", 11}}));
  ASSERT_TRUE(exit_edit_level(engine));
  EXPECT_TRUE(document_equal(engine.document, before));
  EXPECT_EQ(engine.document.next_id, before.next_id);
  EXPECT_EQ(engine.state, state);
  EXPECT_EQ(engine.selection.entries, (std::vector<SelectionPair>{{10, 11}}));
}

TEST(DrawingObject, ClosingWritesTheObjectBackByWhatIsInside) {
  struct Case {
    const char* name;
    void (*edit)(Engine&);
    enum { Object, Group, Gone } expected;
  };
  const Case cases[] = {
      {"moved shape",
       [](Engine& e) {
         element_make_mut(inner_keyframe(e).elements[0]).transform = Affine::translate(1, 2);
       },
       Case::Object},
      {"second shape", [](Engine& e) { inner_keyframe(e).elements.push_back(fixture::shape(900)); },
       Case::Group},
      {"all erased", [](Engine& e) { inner_keyframe(e).elements.clear(); }, Case::Gone},
      {"second layer",
       [](Engine& e) {
         (*edited_timeline_mut(e))->layers.push_back(layer_of(901, {key(0, 1, {})}));
       },
       Case::Group},
      {"both carry an effect",
       [](Engine& e) {
         element_make_mut(inner_keyframe(e).elements[0]).color = AlphaEffect{0.5f};
         element_make_mut(scene_keyframe(e).elements[0]).color = AlphaEffect{0.25f};
       },
       Case::Group},
  };
  for (const Case& c : cases) {
    Engine engine = stack_engine();
    ASSERT_TRUE(call(cmd_symbol_edit, engine, {{"id", 11}}));
    c.edit(engine);
    engine.state = draw_state_stamp();  // as the dispatcher does after an edit
    const std::uint64_t edited_state = engine.state;
    ASSERT_TRUE(exit_edit_level(engine)) << c.name;
    EXPECT_NE(engine.state, edited_state) << c.name;
    const auto& elements = engine.document.scenes[0]->timeline.layers[0]->keyframes[0]->elements;
    switch (c.expected) {
      case Case::Object: {
        const Element& object = *elements.at(0);
        EXPECT_EQ(object.id, 11u) << c.name;
        EXPECT_EQ(object.transform, Affine::translate(31, 42)) << c.name;
        EXPECT_FALSE(std::get<Shape>(object.kind).merge) << c.name;
        EXPECT_EQ(engine.selection.entries, (std::vector<SelectionPair>{{10, 11}})) << c.name;
        break;
      }
      case Case::Group:
        EXPECT_EQ(elements.at(0)->kind_index(), ElementKindIndex::Group) << c.name;
        EXPECT_EQ(elements.at(0)->id, 11u) << c.name;
        break;
      case Case::Gone:
        ASSERT_EQ(elements.size(), 1u) << c.name;
        EXPECT_EQ(elements[0]->id, 12u) << c.name;
        EXPECT_TRUE(engine.selection.empty()) << c.name;
        break;
    }
  }
}

TEST(DrawingObject, InnerEffectWinsWhenOnlyTheShapeHasOne) {
  Engine engine = stack_engine();
  ASSERT_TRUE(call(cmd_symbol_edit, engine, {{"id", 11}}));
  element_make_mut(inner_keyframe(engine).elements[0]).color = AlphaEffect{0.5f};
  engine.state = draw_state_stamp();
  ASSERT_TRUE(exit_edit_level(engine));
  const Element& object = scene_element(engine, 0);
  EXPECT_EQ(object.kind_index(), ElementKindIndex::Shape);
  EXPECT_EQ(object.color, ColorEffect{AlphaEffect{0.5f}});
}

TEST(DrawingObject, VanishedGroupSkipsTheWriteBackButStillCloses) {
  Engine engine = stack_engine();
  ASSERT_TRUE(call(cmd_symbol_edit, engine, {{"id", 11}}));
  engine.state = draw_state_stamp();
  scene_keyframe(engine).elements.erase(scene_keyframe(engine).elements.begin());
  const std::uint64_t state = engine.state;
  ASSERT_TRUE(exit_edit_level(engine));
  EXPECT_TRUE(engine.edit_path.empty());
  EXPECT_EQ(engine.state, state);
  EXPECT_EQ(engine.selection.entries, (std::vector<SelectionPair>{{10, 11}}));
}

TEST(EditDrawingObject, FourFailuresTakeTheIdsAndChangeNothingElse) {
  struct Case {
    const char* name;
    std::uint64_t layer;
    std::uint64_t element;
    std::uint32_t frame;
    const char* message;
  };
  const Case cases[] = {
      {"layer gone", 99, 11, 0, "that drawing object's layer is gone"},
      {"no keyframe", 10, 11, 20, "no keyframe here"},
      {"not on keyframe", 10, 77, 0, "that drawing object is not on this keyframe"},
      {"not a shape", 10, 12, 0, "that is not a drawing object"},
  };
  for (const Case& c : cases) {
    Engine engine = stack_engine();
    engine.frame = c.frame;
    const Document before = clone_document(engine.document);
    const CommandExpected<void> got = edit_drawing_object(engine, c.layer, c.element);
    ASSERT_FALSE(got) << c.name;
    EXPECT_EQ(got.error().payload(), c.message) << c.name;
    EXPECT_EQ(engine.document.next_id, before.next_id + 2) << c.name;
    EXPECT_TRUE(engine.document.scenes[0].same(before.scenes[0])) << c.name;
  }
}

TEST(EditDrawingObject, ExhaustedIdsRefuse) {
  Engine engine = stack_engine();
  engine.document.next_id = kIdsExhausted - 1;
  const CommandExpected<void> got = edit_drawing_object(engine, 10, 11);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().payload(), "this document has run out of ids");
  EXPECT_EQ(scene_element(engine, 0).kind_index(), ElementKindIndex::Shape);
}

TEST(LayerEditable, RefusesHiddenLockedFoldersAndWhatTheyHold) {
  struct Case {
    const char* name;
    void (*setup)(Layer& folder, Layer& layer);
    bool expected;
  };
  const Case cases[] = {
      {"plain", [](Layer&, Layer&) {}, true},
      {"hidden", [](Layer&, Layer& l) { l.visible = false; }, false},
      {"locked", [](Layer&, Layer& l) { l.locked = true; }, false},
      {"in a locked folder", [](Layer& f, Layer&) { f.locked = true; }, false},
      {"in a hidden folder", [](Layer& f, Layer&) { f.visible = false; }, false},
  };
  for (const Case& c : cases) {
    Engine engine = stack_engine();
    Timeline& t = scene_make_mut(engine.document.scenes[0]).timeline;
    Layer folder = layer_new(5, "Folder");
    folder.kind = LayerKind::Folder;
    Layer& layer = layer_make_mut(t.layers[0]);
    layer.parent = 5;
    c.setup(folder, layer);
    t.layers.insert(t.layers.begin(), share(std::move(folder)));
    EXPECT_EQ(layer_editable(engine, 10), c.expected) << c.name;
    EXPECT_FALSE(layer_editable(engine, 5)) << "folder itself";
    EXPECT_FALSE(layer_editable(engine, 404)) << "missing";
  }
}

TEST(LayerElementsNow, SharesUnparentedElements) {
  Engine engine = stack_engine();
  const auto elements = layer_elements_now(engine, 10);
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_TRUE(
      elements[0].same(engine.document.scenes[0]->timeline.layers[0]->keyframes[0]->elements[0]));
  EXPECT_TRUE(layer_elements_now(engine, 404).empty());
  engine.frame = 10;
  EXPECT_TRUE(layer_elements_now(engine, 10).empty());
}

TEST(LayerElementsNow, AppliesTheParentTransform) {
  Engine engine = stack_engine();
  Timeline& t = scene_make_mut(engine.document.scenes[0]).timeline;
  // Layer 15 leads with a shape at (100, 0); layer 10 follows it.
  scene_keyframe(engine, 1).elements.push_back(fixture::shape(16, Affine::translate(100, 0)));
  layer_make_mut(t.layers[0]).rig_parent = 15;
  const auto elements = layer_elements_now(engine, 10);
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0]->transform, Affine::translate(130, 40));
  EXPECT_EQ(elements[0]->id, 11u);
}

TEST(WrapLayersAsInstance, ShowsTheLayersSingleFrame) {
  Engine engine = stack_engine();
  const std::uint64_t next = engine.document.next_id;
  const Layer wrapper = *wrap_layers_as_instance(engine.document, {layer_of(600, {})},
                                                 Affine::translate(1, 1), 4, AlphaEffect{0.35f});
  const Element& element = *wrapper.keyframes.at(0)->elements.at(0);
  const auto& instance = std::get<SymbolInstance>(element.kind);
  EXPECT_EQ(instance.symbol, next);
  EXPECT_EQ(instance.loop_mode, LoopMode::SingleFrame);
  EXPECT_EQ(instance.first_frame, 4u);
  EXPECT_EQ(element.color, ColorEffect{AlphaEffect{0.35f}});
  EXPECT_EQ(wrapper.keyframes[0]->start, 0u);
  EXPECT_EQ(engine.document.library.back()->timeline.layers.at(0)->id, 600u);
}

}  // namespace
}  // namespace kestrova
