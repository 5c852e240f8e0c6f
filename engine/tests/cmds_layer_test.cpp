#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "doc/equality.hpp"
#include "doc/layer_order.hpp"
#include "doc/timeline_query.hpp"
#include "engine/commands/cmds_layer.hpp"
#include "engine/session/confirm_policy.hpp"
#include "engine/tests/timeline_fixtures.hpp"

namespace kestrova {
namespace {

using namespace testing_timeline;
using Tree = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

constexpr std::uint64_t kNew = 100'000;  // the first id the fixture hands out

// Folder 10 holding 11; mask 12 over 13; then 14 and 15.
Engine tree_engine(std::uint64_t current) {
  Engine engine = engine_with({{10, {}, LayerKind::Folder},
                               {11, {{0, 5}}, LayerKind::Normal, 10},
                               {12, {{0, 5}}, LayerKind::Mask},
                               {13, {{0, 5}}, LayerKind::Normal, 12},
                               {14, {{0, 5}}},
                               {15, {{0, 5}}}});
  engine.layer = current;
  return engine;
}

const Tree kStart = {{10, 0}, {11, 10}, {12, 0}, {13, 12}, {14, 0}, {15, 0}};

TEST(LayerTree, EditsGiveTheExpectedIdsAndParents) {
  struct Case {
    std::string command = {};
    Json params = {};
    Tree expected = {};  // empty: `error` expected and the tree unchanged
    std::string error = {};
    std::uint64_t current = 14;
  };
  const Case cases[] = {
      {"layer.move",
       {{"layer", 14}, {"into", 10}},
       {{10, 0}, {14, 10}, {11, 10}, {12, 0}, {13, 12}, {15, 0}}},
      {"layer.move", {{"layer", 11}}, {{10, 0}, {12, 0}, {13, 12}, {14, 0}, {15, 0}, {11, 0}}},
      {"layer.move",
       {{"layer", 10}, {"before", 15}},
       {{12, 0}, {13, 12}, {14, 0}, {10, 0}, {11, 10}, {15, 0}}},
      {"layer.move",
       {{"layer", 12}, {"after", 14}},
       {{10, 0}, {11, 10}, {14, 0}, {12, 0}, {13, 12}, {15, 0}}},
      {"layer.move",
       {{"layer", 14}, {"before", 13}},
       {{10, 0}, {11, 10}, {12, 0}, {14, 12}, {13, 12}, {15, 0}}},
      {"layer.move", {{"layer", 12}, {"before", 13}}, kStart},
      {"layer.move",
       {{"layers", {14, 15}}, {"after", 10}},
       {{10, 0}, {11, 10}, {14, 0}, {15, 0}, {12, 0}, {13, 12}}},
      {"layer.move", {{"layer", 10}, {"into", 10}}, {}, "A folder can't go inside itself"},
      {"layer.move",
       {{"layer", 10}, {"before", 13}},
       {},
       "Only a normal layer can go under a mask or a guide"},
      {"layer.move",
       {{"layer", 14}, {"into", 12}},
       {},
       "Only a folder takes layers: pass a folder's id as into"},
      {"layer.move",
       {{"layer", 14}, {"before", 11}, {"after", 12}},
       {},
       "pass one of before, after and into"},
      {"layer.move", {{"layer", 14}, {"after", 99}}, {}, "no layer with id 99"},
      {"layer.move",
       {{"layer", 14}, {"after", -2}},
       {},
       "param 'after' must be a non-negative integer"},
      {"layer.move_up", {{"layer", 11}}, {{11, 0}, {10, 0}, {12, 0}, {13, 12}, {14, 0}, {15, 0}}},
      {"layer.move_down", {{"layer", 15}}, kStart},
      {"layer.move_down",
       {{"layer", 12}},
       {{10, 0}, {11, 10}, {14, 0}, {12, 0}, {13, 12}, {15, 0}}},
      {"layer.move_up", {{"layer", 14}}, {{10, 0}, {11, 10}, {12, 0}, {14, 12}, {13, 12}, {15, 0}}},
      {"layer.delete",
       {{"layer", 12}, {"confirm", true}},
       {{10, 0}, {11, 10}, {13, 0}, {14, 0}, {15, 0}}},
      {"layer.delete",
       {{"layers", {11, 10}}, {"confirm", true}},
       {{12, 0}, {13, 12}, {14, 0}, {15, 0}}},
      {"layer.new_folder",
       {{"wrap", true}},
       {{10, 0}, {11, 10}, {12, 0}, {13, 12}, {kNew, 0}, {14, kNew}, {15, 0}}},
      {"layer.new",
       Json::object(),
       {{10, 0}, {11, 10}, {12, 0}, {kNew, 12}, {13, 12}, {14, 0}, {15, 0}},
       "",
       13},
      {"layer.new_folder",
       Json::object(),
       {{10, 0}, {11, 10}, {12, 0}, {kNew, 0}, {13, 0}, {14, 0}, {15, 0}},
       "",
       13},
      {"layer.set_type",
       {{"layer", 14}, {"type", "masked"}},
       {{10, 0}, {11, 10}, {12, 0}, {13, 12}, {14, 12}, {15, 0}}},
      {"layer.set_type",
       {{"layer", 12}, {"type", "normal"}},
       {{10, 0}, {11, 10}, {12, 0}, {13, 0}, {14, 0}, {15, 0}}},
      {"layer.set_type",
       {{"layer", 15}, {"type", "masked"}},
       {},
       "only a layer directly under a mask layer (or its masked layers) can be masked"},
      {"layer.set_type",
       {{"layer", 15}, {"type", "Mask"}},
       {},
       "unknown layer type 'Mask' (normal, mask, masked, guide or guided)"},
      {"layer.set_type",
       {{"layer", 10}, {"type", "mask"}},
       {},
       "a folder holds layers; it can't become another kind of layer"},
      {"layer.toggle_mask",
       {{"layer", 14}},
       {{10, 0}, {11, 10}, {12, 0}, {13, 12}, {14, 0}, {15, 14}}},
      {"layer.add_motion_guide",
       {{"layer", 15}},
       {{10, 0}, {11, 10}, {12, 0}, {13, 12}, {14, 0}, {kNew, 0}, {15, kNew}}},
      {"layer.add_motion_guide",
       {{"layer", 11}},
       {{10, 0}, {kNew, 10}, {11, kNew}, {12, 0}, {13, 12}, {14, 0}, {15, 0}}},
      {"layer.add_motion_guide",
       {{"layer", 13}},
       {},
       "a masked layer can't also follow a motion guide"},
      {"layer.add_motion_guide", {{"layer", 12}}, {}, "a motion guide guides a normal layer"},
  };
  for (const Case& c : cases) {
    Engine engine = tree_engine(c.current);
    const CommandResult result = engine_run(engine, c.command, c.params);
    const std::string context = c.command + " " + c.params.dump();
    EXPECT_EQ(error_text(result), c.error) << context;
    EXPECT_EQ(layer_tree(engine), c.expected.empty() ? kStart : c.expected) << context;
  }
}

TEST(LayerCommands, NewDeleteAndRenameFollowTheirRules) {
  Engine engine = engine_with({{1, {{0, 30}}}, {2, {}, LayerKind::Folder}});
  const CommandResult made = engine_run(engine, "layer.new", Json::object());
  ASSERT_TRUE(made.has_value());
  const Layer& fresh = layer_at(engine, 0);
  EXPECT_EQ(fresh.name, "Layer 3");
  EXPECT_EQ(spans_of(fresh), (std::vector<Span>{{0, 30}}));
  EXPECT_EQ(fresh.color, kLayerColorPalette[3]);
  EXPECT_EQ(engine.layer, fresh.id);
  ASSERT_TRUE(engine_run(engine, "layer.new_folder", {{"wrap", false}}));
  EXPECT_EQ(layer_at(engine, 0).name, "Folder 2");
  EXPECT_TRUE(layer_at(engine, 0).keyframes.empty());

  std::string wide;
  for (int i = 0; i < 200; ++i)
    wide += "é";
  ASSERT_TRUE(engine_run(engine, "layer.rename", {{"layer", 1}, {"name", wide}}));
  EXPECT_EQ(find_layer(scene_timeline(engine), 1)->name, wide.substr(0, 256));
  EXPECT_EQ(error_text(engine_run(engine, "layer.rename", {{"layer", 1}, {"name", " \t"}})),
            "layer name must not be empty");
  EXPECT_EQ(error_text(engine_run(engine, "layer.rename", {{"layer", 1}})),
            "param 'name' must be given (a string)");

  // Folders and the fresh layer remain, but only layer 1 and the new one draw.
  ASSERT_TRUE(engine_run(engine, "layer.delete", {{"layer", fresh.id}}));
  EXPECT_EQ(error_text(engine_run(engine, "layer.delete", {{"layer", 1}, {"confirm", true}})),
            "a document needs at least one layer to draw on");
  EXPECT_EQ(error_text(engine_run(engine, "layer.delete", {{"layers", Json::array()}})),
            "param 'layers' must not be empty");
}

TEST(LayerTree, FoldersNestAtMostSixteenDeep) {
  // Folders 1..15 each inside the one before; folder 200 holds layer 201.
  std::vector<LayerSpec> specs;
  for (std::uint64_t id = 1; id <= 15; ++id)
    specs.push_back({id, {}, LayerKind::Folder, id > 1 ? std::optional(id - 1) : std::nullopt});
  specs.push_back({200, {}, LayerKind::Folder});
  specs.push_back({201, {{0, 1}}, LayerKind::Normal, 200});
  struct Case {
    std::uint64_t into = 0;
    std::string error = {};
  };
  const Case cases[] = {{14, ""}, {15, "Folders nest at most 16 deep"}};
  for (const Case& c : cases) {
    Engine engine = engine_with(specs);
    EXPECT_EQ(error_text(engine_run(engine, "layer.move", {{"layer", 200}, {"into", c.into}})),
              c.error)
        << c.into;
    const std::uint64_t parent = find_layer(scene_timeline(engine), 200)->parent.value_or(0);
    EXPECT_EQ(parent, c.error.empty() ? c.into : 0) << c.into;
  }
}

TEST(LayerCommands, LayerLimitIsAThousand) {
  std::vector<LayerSpec> specs;
  for (std::uint64_t id = 1; id <= 999; ++id)
    specs.push_back({id, {{0, 1}}});
  Engine engine = engine_with(specs);
  ASSERT_TRUE(engine_run(engine, "layer.new", Json::object()));
  EXPECT_EQ(error_text(engine_run(engine, "layer.new", Json::object())),
            "too many layers (limit 1000)");
  EXPECT_EQ(scene_timeline(engine).layers.size(), 1000u);
}

TEST(LayerCommands, SelectionAndFlags) {
  Engine engine = engine_with({{1, {{0, 5}}}, {2, {{0, 5}}}, {3, {{0, 5}}}, {4, {{0, 5}}}});
  ASSERT_TRUE(engine_run(engine, "layer.select", {{"index", 3}}));
  const CommandResult range = engine_run(engine, "layer.select", {{"layer", 1}, {"add", "range"}});
  ASSERT_TRUE(range.has_value());
  EXPECT_EQ((*range)["layers"], Json({1, 2, 3, 4}));
  EXPECT_EQ((*range)["layer"], 4);
  const CommandResult toggled =
      engine_run(engine, "layer.select", {{"layer", 4}, {"add", "toggle"}});
  EXPECT_EQ((*toggled)["layers"], Json({1, 2, 3}));
  EXPECT_EQ(engine.layer, 3u);

  struct Case {
    Json params = {};
    std::string error = {};
  };
  const Case refusals[] = {
      {Json::object(), "pass {\"layer\": id} or {\"index\": n}"},
      {{{"index", 4}}, "layer index out of range"},
      {{{"layer", 1}, {"add", "more"}}, "unknown add 'more' (toggle or range)"},
      {{{"layer", 1}, {"add", 1}}, "param 'add' must be a string"},
      {{{"layer", 1}, {"select", "x"}}, "param 'select' must be true or false"},
  };
  for (const Case& c : refusals) {
    const std::vector<std::uint64_t> before = engine.selected_layer_ids;
    EXPECT_EQ(error_text(engine_run(engine, "layer.select", c.params)), c.error) << c.params.dump();
    EXPECT_EQ(engine.selected_layer_ids, before) << c.params.dump();
  }

  ASSERT_TRUE(engine_run(engine, "layer.toggle_visible", {{"layer", 2}}));
  const CommandResult all = engine_run(engine, "layer.toggle_visible", {{"all", true}});
  EXPECT_EQ(*all, Json({{"all", true}, {"on", false}, {"changed", 3}}));
  const CommandResult back = engine_run(engine, "layer.toggle_visible", {{"all", true}});
  EXPECT_EQ((*back)["on"], true);
  const CommandResult locked =
      engine_run(engine, "layer.toggle_lock", {{"layer", 1}, {"on", true}});
  EXPECT_EQ(*locked, Json({{"visible", true}, {"locked", true}, {"outline", false}}));
}

TEST(LayerCommands, PropertiesAreSetAllOrNothing) {
  Engine engine = engine_with({{1, {{0, 5}}}, {2, {{0, 5}}}});
  struct Case {
    std::string command = {};
    Json params = {};
    std::string error = {};
  };
  const Case refusals[] = {
      {"layer.set_height", {{"height", 150}}, "param 'height' must be 100, 200 or 300 (percent)"},
      {"layer.set_height", Json::object(), "param 'height' (100, 200 or 300) is required"},
      {"layer.set_opacity",
       {{"opacity", 100.5}},
       "param 'opacity' must be between 0 and 100 (percent)"},
      {"layer.set_mask",
       {{"mask", "Alpha"}},
       "'mask' is coverage, alpha or luminance, not 'Alpha'"},
      {"layer.set_mask", {{"mask", "alpha"}}, "only a mask layer has a mask type"},
      {"layer.set_color", Json::object(), "param 'color' (like \"#ff8800\") is required"},
      {"layer.set_properties",
       {{"name", "Kept"}, {"height", 400}},
       "param 'height' must be 100, 200 or 300 (percent)"},
  };
  for (const Case& c : refusals) {
    const Document before = engine.document;
    EXPECT_EQ(error_text(engine_run(engine, c.command, c.params)), c.error) << c.command;
    EXPECT_TRUE(document_equal(engine.document, before)) << c.command;
  }
  ASSERT_TRUE(engine_run(engine, "layer.set_opacity", {{"opacity", 33.333}}));
  const CommandResult set = engine_run(engine, "layer.set_properties",
                                       {{"type", "mask"},
                                        {"mask", "alpha"},
                                        {"color", "#FF880080"},
                                        {"height", 200},
                                        {"name", "M"}});
  ASSERT_TRUE(set.has_value()) << error_text(set);
  EXPECT_EQ(*set, Json({{"layer", 1},
                        {"name", "M"},
                        {"type", "mask"},
                        {"mask", "alpha"},
                        {"color", "#ff8800"},
                        {"outline", false},
                        {"height", 200},
                        {"opacity", 33.33},
                        {"visible", true},
                        {"locked", false},
                        {"onion", true}}));
  const CommandResult solo = engine_run(engine, "layer.set_onion", {{"solo", true}, {"layer", 2}});
  EXPECT_EQ((*solo)["onion_layers"], Json({2}));
  const CommandResult all_on =
      engine_run(engine, "layer.set_onion", {{"solo", true}, {"layer", 2}});
  EXPECT_EQ((*all_on)["onion_layers"], Json({1, 2}));
}

TEST(LayerCommands, DeletingArtworkWordsItsQuestion) {
  struct Case {
    std::string command = {};
    Json params = {};
    std::string question = {};
    std::string explanation = {};
    std::string button = {};
  };
  const Case cases[] = {
      {"layer.delete",
       {{"layer", 10}},
       "Delete folder?",
       "Folder \u201cL10\u201d holds 1 layer with 1 element in 1 keyframe. They are deleted with "
       "it. "
       "You can undo this.",
       "Delete Folder"},
      {"layer.delete",
       {{"layer", 14}},
       "Delete layer?",
       "Layer \u201cL14\u201d has 1 keyframe with 1 element. You can undo this.",
       "Delete Layer"},
      {"layer.delete",
       {{"layers", {14, 15}}},
       "Delete layers?",
       "The 2 layers selected hold 2 keyframes with 2 elements. You can undo this.",
       "Delete Layers"},
      {"timeline.remove_frame",
       {{"layer", 14}, {"count", 5}},
       "Remove frames?",
       "Removing these frames deletes 1 keyframe with 1 element. You can undo this.",
       "Remove Frames"},
  };
  for (const Case& c : cases) {
    Engine engine = tree_engine(14);
    const std::optional<Confirmation> asked = confirm_policy(engine, c.command, c.params);
    ASSERT_TRUE(asked.has_value()) << c.params.dump();
    EXPECT_EQ(asked->question, c.question);
    EXPECT_EQ(asked->explanation, c.explanation);
    EXPECT_EQ(asked->button, c.button);
    // Undo brings it back, so nobody has to confirm.
    EXPECT_FALSE(asked->ask);
    EXPECT_TRUE(engine_run(engine, c.command, c.params).has_value()) << c.params.dump();
  }
}

}  // namespace
}  // namespace kestrova
