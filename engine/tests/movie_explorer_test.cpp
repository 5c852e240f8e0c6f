#include "engine/commands/movie_explorer.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "doc/action_checks.hpp"
#include "doc/document.hpp"

namespace kestrova {
namespace {

Shared<Layer> layer_of(std::uint64_t id, std::string name, LayerKind kind,
                       std::optional<std::uint64_t> parent, std::vector<Keyframe> keyframes) {
  Layer layer = layer_new(id, std::move(name));
  layer.kind = kind;
  layer.parent = parent;
  layer.keyframes.clear();
  for (Keyframe& kf : keyframes)
    layer.keyframes.push_back(Shared<Keyframe>::make(std::move(kf)));
  return Shared<Layer>::make(std::move(layer));
}

Shared<Element> instance(std::uint64_t id, std::uint64_t symbol, std::string name = {},
                         std::vector<EventHandler> events = {}) {
  Element e;
  e.id = id;
  e.name = std::move(name);
  SymbolInstance s;
  s.symbol = symbol;
  s.events = std::move(events);
  e.kind = std::move(s);
  return Shared<Element>::make(std::move(e));
}

Shared<Element> text(std::uint64_t id, std::string chars, std::string font, float size) {
  TextBlock block;
  block.text = std::move(chars);
  block.font = std::move(font);
  block.size = size;
  Element e;
  e.id = id;
  e.kind = Shared<TextBlock>::make(std::move(block));
  return Shared<Element>::make(std::move(e));
}

Shared<Element> shape(std::uint64_t id, std::string name, std::optional<Paint> fill) {
  Element e;
  e.id = id;
  e.name = std::move(name);
  Shape s;
  s.path = Shared<Path>::make();
  s.fill = std::move(fill);
  e.kind = std::move(s);
  return Shared<Element>::make(std::move(e));
}

Shared<Element> group_of(std::uint64_t id, std::uint64_t layer,
                         std::vector<Shared<Element>> members) {
  Element e;
  e.id = id;
  e.kind = new_group_content(layer, std::move(members));
  return Shared<Element>::make(std::move(e));
}

Keyframe keyframe_at(std::uint32_t start, std::vector<Shared<Element>> elements = {},
                     std::string label = {}) {
  Keyframe kf;
  kf.start = start;
  kf.elements = std::move(elements);
  kf.label = std::move(label);
  return kf;
}

// Scene: three nested folders around a labelled layer, then a layer whose
// keyframe holds a script, a sound, an instance of a symbol that contains
// itself, a grouped text, a bitmap-filled shape and a plain shape.
Document explorer_document() {
  Document doc = new_document();
  Keyframe rich =
      keyframe_at(0, {instance(201, 300, "hero",
                               {EventHandler{InstanceEvent::click, {StopAction{}, PlayAction{}}}}),
                      group_of(210, 211, {text(202, "Hello\nworld", "Sans", 12)}),
                      shape(203, "photo", Paint{BitmapFill{400, false, {}}}),
                      shape(204, "plain", Paint{SolidPaint{{1, 0, 0, 1}}})});
  rich.script = FrameScript{std::vector<Action>{StopAction{}}};
  rich.sound = FrameSound{500, SoundSync::stream, 0, false, {}};

  Scene scene;
  scene.name = "Scene 1";
  scene.timeline.layers = {
      layer_of(10, "Folder A", LayerKind::Folder, std::nullopt, {}),
      layer_of(11, "Folder B", LayerKind::Folder, 10, {}),
      layer_of(12, "Folder C", LayerKind::Folder, 11, {}),
      layer_of(13, "Deep", LayerKind::Normal, 12, {keyframe_at(0, {}, "go")}),
      layer_of(20, "Art", LayerKind::Normal, std::nullopt, {std::move(rich)}),
  };
  doc.scenes = {Shared<Scene>::make(std::move(scene))};

  Symbol ball;
  ball.id = 300;
  ball.name = "Ball";
  ball.kind = SymbolKind::MovieClip;
  ball.timeline.layers = {layer_of(30, "Inner", LayerKind::Normal, std::nullopt,
                                   {keyframe_at(0, {instance(301, 300)})})};
  doc.library = {Shared<Symbol>::make(std::move(ball))};

  Sound beep;
  beep.id = 500;
  beep.name = "beep";
  doc.sounds = {Shared<Sound>::make(std::move(beep))};
  Bitmap pic;
  pic.id = 400;
  pic.name = "pic";
  doc.bitmaps = {Shared<Bitmap>::make(std::move(pic))};
  return doc;
}

std::vector<ExplorerRow> walk_scene(const Document& doc, ExplorerOptions options,
                                    bool* full = nullptr) {
  ExplorerWalk walk(doc, std::move(options));
  ExplorerLocation base;
  base.scene = 0;
  std::vector<std::uint64_t> stack;
  explorer_walk_layers(walk, doc.scenes[0]->timeline, "s0", 1, base, stack);
  if (full) *full = walk.full;
  return walk.rows;
}

struct RowCase {
  std::string key;
  std::uint32_t depth;
  ExplorerRowKind kind;
  std::string name;
  std::string extra;
  bool children;
  bool open;
};

void expect_rows(const std::vector<ExplorerRow>& rows, const std::vector<RowCase>& expected) {
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(expected[i].key);
    EXPECT_EQ(rows[i].key, expected[i].key);
    EXPECT_EQ(rows[i].depth, expected[i].depth);
    EXPECT_EQ(rows[i].kind, expected[i].kind);
    EXPECT_EQ(rows[i].name, expected[i].name);
    EXPECT_EQ(rows[i].extra, expected[i].extra);
    EXPECT_EQ(rows[i].children, expected[i].children);
    EXPECT_EQ(rows[i].open, expected[i].open);
  }
}

TEST(MovieExplorer, EverythingOpen) {
  const Document doc = explorer_document();
  ExplorerOptions options;
  options.open_all = true;
  const std::vector<ExplorerRow> rows = walk_scene(doc, options);
  using K = ExplorerRowKind;
  const std::string handler_text =
      action_step_text(StopAction{}) + "; " + action_step_text(PlayAction{});
  expect_rows(
      rows, {
                {"s0/l10", 1, K::layer, "Folder A", "", true, true},
                {"s0/l11", 2, K::layer, "Folder B", "", true, true},
                {"s0/l12", 3, K::layer, "Folder C", "", true, true},
                // Inside three nested folders: three deeper.
                {"s0/l13", 4, K::layer, "Deep", "", true, true},
                {"s0/l13/k0", 5, K::frame, "go", "", false, false},  // a label alone opens nothing
                {"s0/l20", 1, K::layer, "Art", "", true, true},
                {"s0/l20/k0", 2, K::frame, "", "", true, true},
                {"s0/l20/k0/x", 3, K::script, action_step_text(StopAction{}), "", false, false},
                {"s0/l20/k0/a", 3, K::sound, "beep", "stream", false, false},
                {"s0/l20/k0/e201", 3, K::instance, "Ball", "hero", true, true},
                {"s0/l20/k0/e201/h0", 4, K::handler, "click", handler_text, false, false},
                {"s0/l20/k0/e201/l30", 4, K::layer, "Inner", "", true, true},
                {"s0/l20/k0/e201/l30/k0", 5, K::frame, "", "", true, true},
                // The symbol is on the stack already: listed, not entered.
                {"s0/l20/k0/e201/l30/k0/e301", 6, K::instance, "Ball", "", false, false},
                // The group gives no row; its text does.
                {"s0/l20/k0/e202", 3, K::text, "Hello\u2026", "Sans 12", false, false},
                {"s0/l20/k0/e203", 3, K::bitmap, "pic", "photo", false, false},
            });

  // Rows inside the opened instance lead there through a path step.
  const ExplorerRow& inner = rows[13];
  ASSERT_EQ(inner.location.path.size(), 1u);
  EXPECT_EQ(inner.location.path[0], (ExplorerPathStep{20, 0, 201}));
  EXPECT_EQ(inner.location.scene, 0u);
  EXPECT_EQ(inner.location.layer, 30u);
  EXPECT_EQ(inner.location.frame, 0u);
  EXPECT_EQ(inner.location.element, 301u);
  EXPECT_EQ(inner.frame, 0u);
  EXPECT_EQ(rows[9].type, static_cast<std::uint8_t>(SymbolKind::MovieClip));
}

TEST(MovieExplorer, OpenRowsFollowTheExpandedKeys) {
  const Document doc = explorer_document();
  using K = ExplorerRowKind;
  struct Case {
    const char* name;
    std::unordered_set<std::string> expanded;
    std::vector<RowCase> rows;
  };
  const Case cases[] = {
      {"all closed: a closed folder hides its run",
       {},
       {{"s0/l10", 1, K::layer, "Folder A", "", true, false},
        {"s0/l20", 1, K::layer, "Art", "", true, false}}},
      {"one layer open",
       {"s0/l20"},
       {{"s0/l10", 1, K::layer, "Folder A", "", true, false},
        {"s0/l20", 1, K::layer, "Art", "", true, true},
        {"s0/l20/k0", 2, K::frame, "", "", true, false}}},
      {"an open folder lets the next level follow",
       {"s0/l10", "s0/l11"},
       {{"s0/l10", 1, K::layer, "Folder A", "", true, true},
        {"s0/l11", 2, K::layer, "Folder B", "", true, true},
        {"s0/l12", 3, K::layer, "Folder C", "", true, false},
        {"s0/l20", 1, K::layer, "Art", "", true, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExplorerOptions options;
    options.expanded = c.expanded;
    expect_rows(walk_scene(doc, options), c.rows);
  }
}

TEST(MovieExplorer, ShowFlagsDecideWhatCounts) {
  const Document doc = explorer_document();
  using K = ExplorerRowKind;

  // Frames only: the labelled keyframe has a row, the rich one has nothing.
  ExplorerOptions frames_only{false, false, false, false, true, {}, true};
  expect_rows(walk_scene(doc, frames_only), {{"s0/l10", 1, K::layer, "Folder A", "", true, true},
                                             {"s0/l11", 2, K::layer, "Folder B", "", true, true},
                                             {"s0/l12", 3, K::layer, "Folder C", "", true, true},
                                             {"s0/l13", 4, K::layer, "Deep", "", true, true},
                                             {"s0/l13/k0", 5, K::frame, "go", "", false, false},
                                             {"s0/l20", 1, K::layer, "Art", "", false, false}});

  // Without frames the contents follow at the base depth under their keys;
  // a label is not listed.
  ExplorerOptions no_frames{true, false, false, true, false, {}, true};
  expect_rows(walk_scene(doc, no_frames),
              {{"s0/l20/k0/a", 1, K::sound, "beep", "stream", false, false},
               {"s0/l20/k0/e202", 1, K::text, "Hello\u2026", "Sans 12", false, false},
               {"s0/l20/k0/e203", 1, K::bitmap, "pic", "photo", false, false}});
}

TEST(MovieExplorer, KeyframeAndTimelineShows) {
  ExplorerOptions frames_only{false, false, false, false, true, {}, false};
  EXPECT_FALSE(explorer_keyframe_shows(frames_only, keyframe_at(0)));
  EXPECT_TRUE(explorer_keyframe_shows(frames_only, keyframe_at(0, {}, "intro")));
  EXPECT_TRUE(explorer_timeline_shows(frames_only,
                                      {layer_of(1, "L", LayerKind::Normal, std::nullopt, {})}));
  EXPECT_FALSE(explorer_timeline_shows(frames_only, {}));

  ExplorerOptions text_only{true, false, false, false, false, {}, false};
  const Keyframe grouped_text = keyframe_at(0, {group_of(5, 6, {text(7, "hi", "Sans", 10)})});
  EXPECT_TRUE(explorer_keyframe_shows(text_only, grouped_text));
  EXPECT_FALSE(explorer_keyframe_shows(text_only, keyframe_at(0, {instance(8, 1)}, "label")));
  EXPECT_FALSE(explorer_timeline_shows(
      text_only, {layer_of(1, "L", LayerKind::Normal, std::nullopt, {keyframe_at(0, {}, "x")})}));
}

TEST(MovieExplorer, TheRowCapEndsTheWalk) {
  const Document doc = explorer_document();
  ExplorerOptions options;
  options.open_all = true;
  ExplorerWalk walk(doc, options);
  walk.rows.resize(kMaxExplorerRows - 3);
  ExplorerLocation base;
  std::vector<std::uint64_t> stack;
  explorer_walk_layers(walk, doc.scenes[0]->timeline, "s0", 1, base, stack);
  EXPECT_EQ(walk.rows.size(), kMaxExplorerRows);
  EXPECT_TRUE(walk.full);
  EXPECT_EQ(walk.rows.back().key, "s0/l12");
  EXPECT_FALSE(explorer_push_row(walk, ExplorerRow{}));
  EXPECT_EQ(walk.rows.size(), kMaxExplorerRows);
}

TEST(MovieExplorer, DeeperThan48ListsNothing) {
  const Document doc = explorer_document();
  ExplorerWalk walk(doc, ExplorerOptions{});
  std::vector<std::uint64_t> stack;
  explorer_walk_layers(walk, doc.scenes[0]->timeline, "s0", 49, {}, stack);
  EXPECT_TRUE(walk.rows.empty());
  explorer_walk_layers(walk, doc.scenes[0]->timeline, "s0", 48, {}, stack);
  EXPECT_EQ(walk.rows.size(), 2u);
}

TEST(MovieExplorer, SummaryText) {
  struct Case {
    std::string text;
    std::string summary;
  };
  const std::string eighty(80, 'a');
  const Case cases[] = {
      {"Hello\nworld", "Hello\u2026"},
      {"  one line  ", "one line"},
      {"line\r\nnext", "line\u2026"},
      {"trailing\n", "trailing"},
      {eighty, eighty},
      {eighty + "b", eighty + "\u2026"},
      {std::string(81, 'x'), std::string(80, 'x') + "\u2026"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(explorer_summary_text(c.text), c.summary) << c.text;
  // Characters, not bytes: 80 two-byte letters are kept whole.
  std::string accents;
  for (int i = 0; i < 81; ++i)
    accents += "\u00e9";
  EXPECT_EQ(explorer_summary_text(accents), accents.substr(0, 160) + "\u2026");
}

TEST(MovieExplorer, RowAndLocationJson) {
  ExplorerRow layer;
  layer.key = "s0/l5";
  layer.depth = 1;
  layer.kind = ExplorerRowKind::layer;
  layer.name = "Layer 1";
  layer.type = static_cast<std::uint8_t>(LayerKind::Armature);
  layer.location.scene = 0;
  layer.location.layer = 5;
  EXPECT_EQ(explorer_node_json(layer).dump(),
            R"({"children":false,"depth":1,"extra":"","frame":null,"go":{"layer":5,"scene":0},)"
            R"("key":"s0/l5","kind":"layer","name":"Layer 1","open":false,"type":"armature"})");

  ExplorerRow sound;
  sound.key = "s0/l5/k3/a";
  sound.depth = 3;
  sound.kind = ExplorerRowKind::sound;
  sound.extra = "event";
  sound.frame = 3;
  sound.location.symbol = 9;
  sound.location.path = {{5, 3, 7}};
  sound.location.frame = 3;
  EXPECT_EQ(explorer_node_json(sound).dump(),
            R"({"children":false,"depth":3,"extra":"event","frame":3,)"
            R"("go":{"frame":3,"path":[{"element":7,"frame":3,"layer":5}],"symbol":9},)"
            R"("key":"s0/l5/k3/a","kind":"sound","name":"","open":false})");

  ExplorerRow instance;
  instance.kind = ExplorerRowKind::instance;
  instance.type = static_cast<std::uint8_t>(SymbolKind::Button);
  EXPECT_EQ(explorer_node_json(instance)["type"], "button");
  EXPECT_EQ(location_json(ExplorerLocation{}).dump(), "{}");
}

}  // namespace
}  // namespace kestrova
