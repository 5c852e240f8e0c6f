#include "engine/session/edit_context.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "doc/equality.hpp"
#include "doc/tests/scene_fixtures.hpp"
#include "engine/commands/cmds_symbol.hpp"
#include "engine/session/edit_stack.hpp"
#include "engine/session/engine.hpp"
#include "engine/tests/handler_call.hpp"

namespace kestrova {
namespace {

using testing_handlers::call;

using fixture::key;
using fixture::layer_of;
using fixture::share;

Shared<Element> group_of(std::uint64_t id, std::vector<Shared<Layer>> members,
                         Affine transform = {}) {
  Element e;
  e.id = id;
  e.transform = transform;
  e.kind = Group{Timeline{std::move(members)}};
  return Shared<Element>::make(std::move(e));
}

Shared<Symbol> symbol_of(std::uint64_t id, std::vector<Shared<Layer>> layers,
                         SymbolKind kind = SymbolKind::Graphic) {
  Symbol s;
  s.id = id;
  s.name = "Sym " + std::to_string(id);
  s.kind = kind;
  s.timeline.layers = std::move(layers);
  return Shared<Symbol>::make(std::move(s));
}

Shared<Element> text_of(std::uint64_t id) {
  Element e;
  e.id = id;
  e.kind = Shared<TextBlock>::make();
  return Shared<Element>::make(std::move(e));
}

// Scene: layer 10 holding shape 11, instance 12 (of symbol 50), group 13
// (one member layer 20 with shape 21) and text 14 on a keyframe 0..9.
// Symbol 50 (graphic, 4 frames) holds an instance of 60; 60 holds a group
// holding an instance of 70; 70 is empty.
Engine scene_engine() {
  Document d = new_document();
  auto members = std::vector{layer_of(20, {key(0, 1, {fixture::shape(21)})})};
  scene_make_mut(d.scenes[0]).timeline.layers = {
      layer_of(10, {key(0, 10,
                        {fixture::shape(11), fixture::instance(12, 50, Affine::translate(5, 7)),
                         group_of(13, members, Affine::translate(100, 0)), text_of(14)})})};
  auto inner_group = group_of(61, {layer_of(62, {key(0, 1, {fixture::instance(63, 70)})})});
  d.library = {symbol_of(50, {layer_of(51, {key(0, 4, {fixture::instance(52, 60)})})}),
               symbol_of(60, {layer_of(64, {key(0, 1, {inner_group})})}),
               symbol_of(70, {layer_of(71, {key(0, 1, {})})})};
  d.next_id = 1000;
  Engine engine = engine_new(std::move(d));
  engine.layer = 10;
  return engine;
}

const Timeline& scene_timeline(const Engine& engine) {
  return engine.document.scenes[0]->timeline;
}

CommandResult run_edit(Engine& engine, Json params) {
  return call(cmd_symbol_edit, engine, params);
}

TEST(EditedTimeline, WalksAndStopsWhereAStepNoLongerResolves) {
  Engine engine = scene_engine();
  const Timeline& scene = scene_timeline(engine);
  const Timeline& symbol50 = engine.document.library[0]->timeline;
  const Group& group13 = std::get<Group>(scene.layers[0]->keyframes[0]->elements[2]->kind);

  EditStep sym50;
  sym50.kind = EditKind::SymbolStep;
  sym50.symbol = 50;
  EditStep sym99 = sym50;
  sym99.symbol = 99;
  EditStep grp13;
  grp13.kind = EditKind::GroupStep;
  grp13.placement = SelectionPair{10, 13};
  EditStep grp_shape = grp13;  // names a shape, not a group
  grp_shape.placement = SelectionPair{10, 11};
  EditStep grp_late = grp13;  // no keyframe covers frame 10
  grp_late.outer_frame = 10;
  EditStep unplaced = grp13;
  unplaced.placement.reset();

  struct Case {
    const char* name;
    std::uint64_t scene;
    std::vector<EditStep> path;
    std::size_t resolved;
    const Timeline* expected;  // null: the built-in empty timeline
  };
  const Case cases[] = {
      {"empty path", 0, {}, 0, &scene},
      {"scene past the last", 5, {}, 0, nullptr},
      {"symbol", 0, {sym50}, 1, &symbol50},
      {"group", 0, {grp13}, 1, &group13.members},
      {"unknown symbol stops at once", 0, {sym99, grp13}, 0, &scene},
      {"not a group", 0, {grp_shape}, 0, &scene},
      {"no keyframe at the frame", 0, {grp_late}, 0, &scene},
      {"no placement", 0, {unplaced}, 0, &scene},
      {"group then deleted symbol", 0, {grp13, sym99}, 1, &group13.members},
  };
  for (const Case& c : cases) {
    const EditedTimeline got = edited_timeline(engine.document, c.scene, c.path);
    EXPECT_EQ(got.resolved, c.resolved) << c.name;
    if (c.expected) {
      EXPECT_EQ(got.timeline, c.expected) << c.name;
    } else {
      EXPECT_TRUE(got.timeline->layers.empty()) << c.name;
    }
  }
}

TEST(EditedTimeline, DeletingTheOuterSymbolFallsBackToTheScene) {
  Engine engine = scene_engine();
  ASSERT_TRUE(run_edit(engine, {{"symbol", 50}}));
  ASSERT_TRUE(run_edit(engine, {{"id", 52}}));
  ASSERT_EQ(edited_timeline(engine).resolved, 2u);
  engine.document.library.erase(engine.document.library.begin());
  const EditedTimeline got = edited_timeline(engine);
  EXPECT_EQ(got.resolved, 0u);
  EXPECT_EQ(got.timeline, &scene_timeline(engine));
}

TEST(EditedTimelineMut, CopiesOnTheWaySoSnapshotsKeepTheirs) {
  Engine engine = scene_engine();
  ASSERT_TRUE(run_edit(engine, {{"id", 13}}));
  const Document before = clone_document(engine.document);

  CommandExpected<Timeline*> timeline = edited_timeline_mut(engine);
  ASSERT_TRUE(timeline);
  EXPECT_EQ(*timeline, edited_timeline(engine).timeline);
  (*timeline)->layers.push_back(layer_of(30, {key(0, 1, {})}));

  const auto& group_in = [](const Document& d) -> const Group& {
    return std::get<Group>(d.scenes[0]->timeline.layers[0]->keyframes[0]->elements[2]->kind);
  };
  EXPECT_EQ(group_in(engine.document).members.layers.size(), 2u);
  EXPECT_EQ(group_in(before).members.layers.size(), 1u);
  // Records off the path stay shared.
  EXPECT_TRUE(engine.document.library[0].same(before.library[0]));
}

TEST(EditedTimelineMut, StartsAtTheInnermostSymbol) {
  Engine engine = scene_engine();
  ASSERT_TRUE(run_edit(engine, {{"symbol", 60}}));
  engine.layer = 64;
  ASSERT_TRUE(run_edit(engine, {{"id", 61}}));
  const Document before = clone_document(engine.document);
  CommandExpected<Timeline*> timeline = edited_timeline_mut(engine);
  ASSERT_TRUE(timeline);
  (*timeline)->layers.clear();
  EXPECT_TRUE(edited_timeline(engine).timeline->layers.empty());
  EXPECT_TRUE(engine.document.scenes[0].same(before.scenes[0]));
  EXPECT_FALSE(engine.document.library[1].same(before.library[1]));
}

TEST(PlacementWouldRecurse, FollowsInstancesAtAnyDepth) {
  Engine engine = scene_engine();
  EXPECT_FALSE(placement_would_recurse(engine, 70)) << "nothing open";
  ASSERT_TRUE(run_edit(engine, {{"symbol", 70}}));
  struct Case {
    std::uint64_t symbol;
    bool expected;
  };
  // 50 → 60 → group → 70.
  const Case cases[] = {{70, true}, {60, true}, {50, true}, {999, false}};
  for (const Case& c : cases)
    EXPECT_EQ(placement_would_recurse(engine, c.symbol), c.expected) << c.symbol;
}

TEST(PlacementWouldRecurse, SurvivesSymbolsThatHoldEachOther) {
  Engine engine = scene_engine();
  symbol_make_mut(engine.document.library[2]).timeline.layers = {
      layer_of(71, {key(0, 1, {fixture::instance(72, 50)})})};
  ASSERT_TRUE(run_edit(engine, {{"symbol", 60}}));
  EXPECT_TRUE(placement_would_recurse(engine, 70));
  engine.edit_path.back().symbol = 999;
  EXPECT_FALSE(placement_would_recurse(engine, 70));
}

TEST(EditPathJson, DescribesEveryStepKind) {
  Engine engine = scene_engine();
  ASSERT_TRUE(run_edit(engine, {{"id", 13}}));
  engine.selection = selection_of_one(20, 21);
  const Json group_level = edit_path_json(engine);
  EXPECT_EQ(group_level, Json::parse(R"({"editing":[{"group":13,"instance":13,"name":"Group"}],
                                         "frame":0,"layer":20,"selected":[21]})"));

  Engine library = scene_engine();
  ASSERT_TRUE(run_edit(library, {{"symbol", 70}}));
  library.document.library.pop_back();
  EXPECT_EQ(edit_path_json(library)["editing"],
            Json::parse(R"([{"instance":null,"name":null,"symbol":70}])"));

  Engine drawing = scene_engine();
  ASSERT_TRUE(run_edit(drawing, {{"id", 11}}));
  EXPECT_EQ(edit_path_json(drawing)["editing"],
            Json::parse(R"([{"drawing":11,"instance":11,"name":"Drawing Object"}])"));
}

TEST(SymbolEdit, RefusesWithItsSentencesAndChangesNothing) {
  struct Case {
    const char* name;
    Json params;
    CommandError::Kind kind;
    std::string message;
  };
  const Case cases[] = {
      {"symbol as text",
       {{"symbol", "3"}},
       CommandError::Kind::BadParam,
       "param 'symbol' must be a non-negative integer"},
      {"negative id",
       {{"id", -1}},
       CommandError::Kind::BadParam,
       "param 'id' must be a non-negative integer"},
      {"unknown symbol", {{"symbol", 3}}, CommandError::Kind::Failed, "no symbol 3 in the Library"},
      {"element not here",
       {{"id", 999}},
       CommandError::Kind::Failed,
       "element 999 is not on a layer here at this frame"},
      {"text",
       {{"id", 14}},
       CommandError::Kind::Failed,
       "that is not a symbol instance, a group or a drawing object"},
      {"nothing selected", Json::object(), CommandError::Kind::Failed,
       "select a symbol instance, a group or a drawing object to edit it (or double-click it)"},
  };
  for (const Case& c : cases) {
    Engine engine = scene_engine();
    const Document before = clone_document(engine.document);
    const std::uint64_t revision = engine.revision;
    const CommandResult got = run_edit(engine, c.params);
    ASSERT_FALSE(got) << c.name;
    EXPECT_EQ(got.error().kind(), c.kind) << c.name;
    EXPECT_EQ(got.error().payload(), c.message) << c.name;
    EXPECT_TRUE(engine.edit_path.empty()) << c.name;
    EXPECT_EQ(engine.revision, revision) << c.name;
    EXPECT_TRUE(document_equal(engine.document, before)) << c.name;
  }
}

TEST(SymbolEdit, NullSymbolMeansAbsent) {
  Engine engine = scene_engine();
  const CommandResult got = run_edit(engine, {{"symbol", nullptr}, {"id", 13}});
  ASSERT_TRUE(got);
  EXPECT_EQ((*got)["editing"][0]["group"], 13);
}

TEST(SymbolEdit, RefusesAtDepth32) {
  Engine engine = scene_engine();
  for (std::size_t i = 0; i < kMaxEditDepth; ++i)
    enter_symbol_edit(engine, EditKind::SymbolStep, 70, std::nullopt, {}, 0);
  const CommandResult got = run_edit(engine, {{"symbol", 50}});
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().payload(), "at most 32 symbols can be open inside each other");
  EXPECT_EQ(engine.edit_path.size(), kMaxEditDepth);
}

TEST(SymbolEdit, RefusesASymbolThatIsOpenAlready) {
  Engine engine = scene_engine();
  ASSERT_TRUE(run_edit(engine, {{"symbol", 50}}));
  const CommandResult again = run_edit(engine, {{"symbol", 50}});
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().payload(), "that symbol is open already");

  // An instance whose symbol is open.
  Engine nested = scene_engine();
  ASSERT_TRUE(run_edit(nested, {{"symbol", 60}}));
  symbol_make_mut(nested.document.library[1])
      .timeline.layers.push_back(layer_of(65, {key(0, 1, {fixture::instance(66, 60)})}));
  const CommandResult self = run_edit(nested, {{"id", 66}});
  ASSERT_FALSE(self);
  EXPECT_EQ(self.error().payload(), "that symbol is open already");
  EXPECT_EQ(nested.edit_path.size(), 1u);
}

TEST(SymbolEdit, RefusesOnALockedOrHiddenLayer) {
  for (const bool lock : {true, false}) {
    Engine engine = scene_engine();
    Layer& layer = layer_make_mut(scene_make_mut(engine.document.scenes[0]).timeline.layers[0]);
    (lock ? layer.locked : layer.visible) = lock;
    const CommandResult got = run_edit(engine, {{"id", 12}});
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().payload(), "that instance's layer is locked or hidden");
    EXPECT_TRUE(engine.edit_path.empty());
  }
}

TEST(SymbolEdit, RefusesWarpedAndMissingSymbolInstances) {
  Engine engine = scene_engine();
  Keyframe& keyframe = keyframe_make_mut(
      layer_make_mut(scene_make_mut(engine.document.scenes[0]).timeline.layers[0]).keyframes[0]);
  std::get<Shape>(element_make_mut(keyframe.elements[0]).kind).warp = Shared<Warp>::make();
  std::get<SymbolInstance>(element_make_mut(keyframe.elements[1]).kind).symbol = 404;
  const Document before = clone_document(engine.document);

  const CommandResult warped = run_edit(engine, {{"id", 11}});
  ASSERT_FALSE(warped);
  EXPECT_EQ(warped.error().payload(),
            "that drawing object is warped (Asset Warp): edit it with its pins, or remove its "
            "warp to edit its outline");
  const CommandResult missing = run_edit(engine, {{"id", 12}});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().payload(), "that instance's symbol is missing from the Library");
  EXPECT_TRUE(document_equal(engine.document, before));
  EXPECT_EQ(engine.document.next_id, before.next_id);
}

TEST(SymbolEdit, MergeShapeIsNoDrawingObject) {
  Engine engine = scene_engine();
  Keyframe& keyframe = keyframe_make_mut(
      layer_make_mut(scene_make_mut(engine.document.scenes[0]).timeline.layers[0]).keyframes[0]);
  std::get<Shape>(element_make_mut(keyframe.elements[0]).kind).merge = true;
  const CommandResult got = run_edit(engine, {{"id", 11}});
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().payload(), "that is not a symbol instance, a group or a drawing object");
}

TEST(SymbolEdit, OpensFromTheLibraryAtTheStageCentre) {
  Engine engine = scene_engine();
  engine.selection = selection_of_one(10, 11);
  const CommandResult got = run_edit(engine, {{"symbol", 50}});
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, Json::parse(R"({"editing":[{"instance":null,"name":"Sym 50","symbol":50}],
                                  "frame":0,"layer":51,"selected":[]})"));
  const EditStep& step = engine.edit_path.back();
  EXPECT_EQ(step.transform, Affine::translate(640, 360));
  EXPECT_FALSE(step.placement);
}

TEST(SymbolEdit, GraphicInstanceOpensAtTheFrameItShows) {
  struct Case {
    const char* name;
    LoopMode mode;
    std::uint32_t first;
    SymbolKind kind;
    std::uint32_t expected;
  };
  // Keyframe starts at 10, viewed at 15, the symbol is 4 frames long.
  const Case cases[] = {
      {"loop", LoopMode::Loop, 2, SymbolKind::Graphic, 3},  // (2 + 5) mod 4
      {"play once", LoopMode::PlayOnce, 2, SymbolKind::Graphic, 3},
      {"play once early", LoopMode::PlayOnce, 0, SymbolKind::Graphic, 3},
      {"single frame", LoopMode::SingleFrame, 1, SymbolKind::Graphic, 1},
      {"single frame past the end", LoopMode::SingleFrame, 9, SymbolKind::Graphic, 3},
      {"movie clip", LoopMode::Loop, 2, SymbolKind::MovieClip, 0},
  };
  for (const Case& c : cases) {
    Engine engine = scene_engine();
    Element instance = fixture::instance_element(12, 50);
    auto& settings = std::get<SymbolInstance>(instance.kind);
    settings.loop_mode = c.mode;
    settings.first_frame = c.first;
    scene_make_mut(engine.document.scenes[0]).timeline.layers = {
        layer_of(10, {key(0, 10, {}), key(10, 10, {Shared<Element>::make(instance)})})};
    symbol_make_mut(engine.document.library[0]).kind = c.kind;
    engine.frame = 15;
    engine.selection = selection_of_one(10, 12);
    const CommandResult got = run_edit(engine, Json::object());
    ASSERT_TRUE(got) << c.name;
    EXPECT_EQ(engine.frame, c.expected) << c.name;
    EXPECT_EQ(engine.edit_path.back().outer_frame, 15u) << c.name;
  }
}

TEST(SymbolEdit, InstanceStepCarriesTheProductOfPlacements) {
  Engine engine = scene_engine();
  ASSERT_TRUE(run_edit(engine, {{"id", 12}}));  // at (5, 7)
  engine.layer = 51;
  ASSERT_TRUE(run_edit(engine, {{"id", 52}}));
  EXPECT_EQ(engine.edit_path.back().transform, Affine::translate(5, 7));
  ASSERT_EQ(engine.edit_path.size(), 2u);
  EXPECT_EQ(engine.edit_path[1].placement, (SelectionPair{51, 52}));
  EXPECT_EQ(engine.edit_path[1].symbol, 60u);
}

TEST(SymbolEdit, SelectionDecidesWhatOpens) {
  Engine many = scene_engine();
  many.selection = selection_from_ids(10, {12, 13, 14});
  const CommandResult refused = run_edit(many, Json::object());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().payload(),
            "select one symbol instance, group or drawing object to edit");

  // Text does not count, so one group remains.
  Engine one = scene_engine();
  one.selection = selection_from_ids(10, {13, 14});
  ASSERT_TRUE(run_edit(one, Json::object()));
  EXPECT_EQ(one.edit_path.back().kind, EditKind::GroupStep);

  // Nothing suitable while levels are open closes them all.
  Engine open = scene_engine();
  ASSERT_TRUE(run_edit(open, {{"symbol", 50}}));
  ASSERT_TRUE(run_edit(open, {{"symbol", 70}}));
  const CommandResult closed = run_edit(open, Json::object());
  ASSERT_TRUE(closed);
  EXPECT_EQ((*closed)["editing"], Json::array());
  EXPECT_TRUE(open.edit_path.empty());
}

TEST(SymbolExit, ClosesOneLevelOrAll) {
  Engine engine = scene_engine();
  const CommandResult none = call(cmd_symbol_exit, engine, Json::object());
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().payload(), "no symbol or group is open for editing");

  ASSERT_TRUE(run_edit(engine, {{"symbol", 50}}));
  ASSERT_TRUE(run_edit(engine, {{"symbol", 70}}));
  const CommandResult bad = call(cmd_symbol_exit, engine, {{"all", "yes"}});
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().payload(), "param 'all' must be true or false");
  EXPECT_EQ(engine.edit_path.size(), 2u);

  ASSERT_TRUE(call(cmd_symbol_exit, engine, {{"all", nullptr}}));
  EXPECT_EQ(engine.edit_path.size(), 1u);
  ASSERT_TRUE(run_edit(engine, {{"symbol", 70}}));
  const CommandResult all = call(cmd_symbol_exit, engine, {{"all", true}});
  ASSERT_TRUE(all);
  EXPECT_TRUE(engine.edit_path.empty());
  EXPECT_EQ(engine.layer, 10u);
}

TEST(ElementInEditedFrame, FindsTheElementAndItsLayer) {
  Engine engine = scene_engine();
  const auto found = element_in_edited_frame(engine, 12);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->first, 10u);
  EXPECT_EQ(found->second.transform, Affine::translate(5, 7));
  EXPECT_FALSE(element_in_edited_frame(engine, 21)) << "inside a closed group";
  engine.frame = 10;
  EXPECT_FALSE(element_in_edited_frame(engine, 12)) << "no keyframe covers the frame";
}

TEST(WrapLayersInSymbol, MakesSymbolInstanceAndLayerFromFreshIds) {
  Engine engine = scene_engine();
  Document& d = engine.document;
  const std::uint64_t next = d.next_id;
  const auto layers = std::vector{layer_of(500, {key(0, 1, {})})};
  SymbolInstance settings;
  settings.blend = BlendMode::multiply;
  settings.loop_mode = LoopMode::Loop;
  settings.events.push_back({});
  const ColorEffect effect = AlphaEffect{0.5f};
  const Layer wrapper =
      *wrap_layers_in_symbol(d, layers, Affine::translate(3, 4), 7, settings, effect);

  ASSERT_EQ(d.library.size(), 4u);
  const Symbol& symbol = *d.library.back();
  EXPECT_EQ(symbol.id, next);
  EXPECT_EQ(symbol.name, "");
  EXPECT_TRUE(symbol.timeline.layers[0].same(layers[0]));
  EXPECT_EQ(wrapper.id, next + 2);
  EXPECT_EQ(wrapper.name, "");
  EXPECT_EQ(d.next_id, next + 3);
  ASSERT_EQ(wrapper.keyframes.size(), 1u);
  ASSERT_EQ(wrapper.keyframes[0]->elements.size(), 1u);
  const Element& element = *wrapper.keyframes[0]->elements[0];
  EXPECT_EQ(element.id, next + 1);
  EXPECT_EQ(element.transform, Affine::translate(3, 4));
  EXPECT_EQ(element.color, effect);
  const auto& instance = std::get<SymbolInstance>(element.kind);
  EXPECT_EQ(instance.symbol, next);
  EXPECT_EQ(instance.first_frame, 7u);
  EXPECT_EQ(instance.loop_mode, LoopMode::SingleFrame);
  EXPECT_EQ(instance.blend, BlendMode::multiply);
  EXPECT_TRUE(instance.events.empty());
}

TEST(WrapLayersInSymbol, AnExhaustedCounterRefusesWithoutHandingOutAnId) {
  for (const std::uint64_t left : {0u, 1u, 2u}) {
    Document d = new_document();
    d.next_id = kIdsExhausted - left;
    const std::size_t symbols = d.library.size();
    const auto wrapped = wrap_layers_in_symbol(d, {layer_of(500, {})}, Affine::identity(), 0,
                                               SymbolInstance{}, NoColorEffect{});
    ASSERT_FALSE(wrapped) << left;
    EXPECT_EQ(wrapped.error().payload(), "this document has run out of ids");
    EXPECT_EQ(d.next_id, kIdsExhausted - left);  // nothing taken
    EXPECT_EQ(d.library.size(), symbols);
  }
  Document d = new_document();
  d.next_id = kIdsExhausted - 3;
  const auto wrapped = wrap_layers_in_symbol(d, {layer_of(500, {})}, Affine::identity(), 0,
                                             SymbolInstance{}, NoColorEffect{});
  ASSERT_TRUE(wrapped);
  EXPECT_EQ(wrapped->id, kIdsExhausted - 1);  // three distinct ids, the last one allowed
}

}  // namespace
}  // namespace kestrova
