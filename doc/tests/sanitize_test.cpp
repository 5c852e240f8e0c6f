#include "doc/sanitize.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "doc/document.hpp"
#include "doc/equality.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// ---- Builders

Shared<Path> square() {
  return make_shared_record<Path>(Path{PathCmd::move_to({0, 0}), PathCmd::line_to({100, 0}),
                                       PathCmd::line_to({100, 100}), PathCmd::line_to({0, 100}),
                                       PathCmd::close()});
}

Shared<Element> shape_element(std::uint64_t id) {
  Shape shape;
  shape.path = square();
  Element e;
  e.id = id;
  e.kind = std::move(shape);
  return make_shared_record<Element>(std::move(e));
}

Shared<Element> warped_element(std::uint64_t id, std::uint64_t pin_id) {
  Shape shape;
  shape.path = square();
  Warp w;
  w.rest = shape.path;
  w.pins = {{pin_id, {10, 10}, {10, 10}}};
  shape.warp = make_shared_record<Warp>(std::move(w));
  Element e;
  e.id = id;
  e.kind = std::move(shape);
  return make_shared_record<Element>(std::move(e));
}

Shared<Element> group_element(std::uint64_t id, Layer member) {
  Group group;
  group.members.layers = {make_shared_record<Layer>(std::move(member))};
  Element e;
  e.id = id;
  e.kind = std::move(group);
  return make_shared_record<Element>(std::move(e));
}

Shared<Keyframe> keyframe(std::uint32_t start, std::uint32_t duration,
                          std::vector<Shared<Element>> elements = {}) {
  Keyframe k;
  k.start = start;
  k.duration = duration;
  k.elements = std::move(elements);
  return make_shared_record<Keyframe>(std::move(k));
}

Layer layer_of(std::uint64_t id, std::vector<Shared<Keyframe>> keyframes) {
  Layer layer = layer_new(id, "Layer");
  layer.keyframes = std::move(keyframes);
  return layer;
}

// A new document whose first scene holds just `layer`.
Document document_with(Layer layer) {
  Document doc = new_document();
  scene_make_mut(doc.scenes[0]).timeline.layers = {make_shared_record<Layer>(std::move(layer))};
  return doc;
}

Shared<Scene> scene_named(std::string name) {
  Scene scene;
  scene.name = std::move(name);
  return make_shared_record<Scene>(std::move(scene));
}

Shared<Symbol> symbol_of(std::uint64_t id, Timeline timeline = {}) {
  Symbol symbol;
  symbol.id = id;
  symbol.name = "Symbol " + std::to_string(id);
  symbol.timeline = std::move(timeline);
  return make_shared_record<Symbol>(std::move(symbol));
}

Shared<DataTable> table_named(std::uint64_t id, std::string name) {
  DataTable table;
  table.id = id;
  table.name = std::move(name);
  return make_shared_record<DataTable>(std::move(table));
}

LibraryFolder folder(std::uint64_t id, std::string name, std::optional<std::uint64_t> parent) {
  return LibraryFolder{id, std::move(name), parent};
}

const Layer& first_layer(const Document& doc) {
  return *doc.scenes[0]->timeline.layers[0];
}

std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i)
    out += piece;
  return out;
}

// ---- Stage

TEST(SanitizeStage, HoldsSizeFrameRateAndBackground) {
  struct Case {
    std::uint32_t width, height;
    float fps;
    std::uint32_t want_width, want_height;
    float want_fps;
  };
  const Case cases[] = {
      {0, 20000, 24, 1, 16384, 24},   {640, 480, -5, 640, 480, 24},
      {640, 480, kNaN, 640, 480, 24}, {640, 480, kInf, 640, 480, 24},
      {640, 480, 0, 640, 480, 24},    {640, 480, 0.5f, 640, 480, 1},
      {640, 480, 500, 640, 480, 240}, {16384, 1, 240, 16384, 1, 240},
  };
  for (const Case& c : cases) {
    Document doc = new_document();
    doc.stage.width = c.width;
    doc.stage.height = c.height;
    doc.stage.fps = c.fps;
    doc.stage.background = {kNaN, 2, -1, 0.5f};
    sanitize_document(doc);
    EXPECT_EQ(doc.stage.width, c.want_width);
    EXPECT_EQ(doc.stage.height, c.want_height);
    EXPECT_EQ(doc.stage.fps, c.want_fps) << c.fps;
    EXPECT_EQ(doc.stage.background, (Rgba{0, 1, 0, 0.5f}));
  }
}

// ---- Scenes

TEST(SanitizeScenes, NoScenesGetsOneEmptySceneAndTooManyAreCut) {
  Document empty = new_document();
  empty.scenes.clear();
  sanitize_document(empty);
  ASSERT_EQ(empty.scenes.size(), 1u);
  EXPECT_EQ(empty.scenes[0]->name, "Scene 1");
  EXPECT_TRUE(empty.scenes[0]->timeline.layers.empty());
  EXPECT_TRUE(empty.scenes[0]->guides.empty());

  Document many = new_document();
  many.scenes.clear();
  for (int i = 0; i < 1001; ++i)
    many.scenes.push_back(scene_named("S" + std::to_string(i)));
  sanitize_document(many);
  ASSERT_EQ(many.scenes.size(), 1000u);
  EXPECT_EQ(many.scenes.back()->name, "S999");
}

TEST(SanitizeScenes, NamesAreRenumberedWhenBlankAndCutByCharacters) {
  const std::string hiragana = "\xE3\x81\x82";  // one character, three bytes
  struct Case {
    std::string name;
    std::string want;
  };
  const Case cases[] = {
      {" \t ", "Scene 3"},
      {"", "Scene 3"},
      {"\xE3\x80\x80", "Scene 3"},  // ideographic space only
      {repeat("a", 256), repeat("a", 256)},
      // Names count characters: too long a name is cut, never thrown away.
      {repeat("a", 257), repeat("a", 256)},
      {repeat(hiragana, 100), repeat(hiragana, 100)},
      {repeat(hiragana, 300), repeat(hiragana, 256)},
      {"  Intro  ", "  Intro  "},
  };
  for (const Case& c : cases) {
    Document doc = new_document();
    doc.scenes = {scene_named("One"), scene_named("Two"), scene_named(c.name)};
    sanitize_document(doc);
    EXPECT_EQ(doc.scenes[2]->name, c.want) << c.name;
    EXPECT_EQ(doc.scenes[0]->name, "One");
  }
}

TEST(SanitizeScenes, GuidesAreRepairedOnlyWhenOutOfLimits) {
  Document doc = new_document();
  scene_make_mut(doc.scenes[0]).guides = {{GuideAxis::horizontal, kNaN},
                                          {GuideAxis::vertical, 2e6f},
                                          {GuideAxis::horizontal, -kInf},
                                          {GuideAxis::horizontal, 5}};
  sanitize_document(doc);
  const std::vector<Guide> want = {{GuideAxis::vertical, 100000}, {GuideAxis::horizontal, 5}};
  EXPECT_EQ(doc.scenes[0]->guides, want);

  Document many = new_document();
  std::vector<Guide> guides(1005, Guide{GuideAxis::vertical, 1});
  scene_make_mut(many.scenes[0]).guides = guides;
  sanitize_document(many);
  EXPECT_EQ(many.scenes[0]->guides.size(), 1000u);
}

// ---- Layers

TEST(SanitizeLayers, KeyframeSpansEndByFrame100001WithDurationsOfAtLeastOne) {
  struct Case {
    std::uint32_t start, duration;
    std::optional<std::uint32_t> want_duration;  // none: removed
  };
  const Case cases[] = {
      {100000, 5, 1},
      {100001, 1, std::nullopt},
      {4000000000u, 1, std::nullopt},
      // The span step leaves a zero duration alone, but no keyframe leaves
      // the pass shorter than one frame.
      {99999, 0, 1},
      {99990, 20, 11},
      {10, 3, 3},
  };
  for (const Case& c : cases) {
    Document doc = document_with(layer_of(5, {keyframe(0, 1), keyframe(c.start, c.duration)}));
    sanitize_document(doc);
    const Layer& layer = first_layer(doc);
    if (!c.want_duration) {
      EXPECT_EQ(layer.keyframes.size(), 1u) << c.start;
      continue;
    }
    ASSERT_EQ(layer.keyframes.size(), 2u) << c.start;
    EXPECT_EQ(layer.keyframes[1]->start, c.start);
    EXPECT_EQ(layer.keyframes[1]->duration, *c.want_duration) << c.start;
  }
}

TEST(SanitizeLayers, EveryDurationIsAtLeastOneAfterThePass) {
  Document doc = document_with(layer_of(5, {keyframe(0, 0), keyframe(8, 0), keyframe(4, 9)}));
  sanitize_document(doc);
  const Layer& layer = first_layer(doc);
  ASSERT_EQ(layer.keyframes.size(), 3u);
  for (const Shared<Keyframe>& k : layer.keyframes)
    EXPECT_GE(k->duration, 1u);
  EXPECT_EQ(layer.keyframes[1]->start, 4u);
  EXPECT_EQ(layer.keyframes[1]->duration, 4u);  // cut where the next one starts
}

TEST(SanitizeLayers, DepthAndDepthKeysAreHeldAndOrdered) {
  struct Case {
    float depth;
    std::vector<DepthKey> keys;
    float want_depth;
    std::vector<DepthKey> want_keys;
  };
  const Case cases[] = {
      // Of two keys on one frame, the one stored last survives.
      {0, {{5, 1}, {2, 3}, {5, 7}}, 0, {{2, 3}, {5, 7}}},
      {kNaN, {{1, kNaN}, {2, 20000}, {3, -600}}, 0, {{1, 0}, {2, 10000}, {3, -500}}},
      {20000, {{1, 5}, {9, -2}}, 10000, {{1, 5}, {9, -2}}},
      {-kInf, {}, 0, {}},
      {-600, {}, -500, {}},
  };
  for (const Case& c : cases) {
    Layer layer = layer_of(5, {keyframe(0, 1)});
    layer.depth = c.depth;
    layer.depth_keys = c.keys;
    Document doc = document_with(std::move(layer));
    sanitize_document(doc);
    EXPECT_EQ(first_layer(doc).depth, c.want_depth);
    EXPECT_EQ(first_layer(doc).depth_keys, c.want_keys);
  }

  std::vector<DepthKey> many;
  for (std::uint32_t f = 0; f < 5000; ++f)
    many.push_back({f, 1});
  Layer layer = layer_of(5, {keyframe(0, 1)});
  layer.depth_keys = many;
  Document doc = document_with(std::move(layer));
  sanitize_document(doc);
  ASSERT_EQ(first_layer(doc).depth_keys.size(), 4096u);
  EXPECT_EQ(first_layer(doc).depth_keys.back().frame, 4095u);
}

TEST(SanitizeLayers, CameraLayersBecomeNormalInSymbolsOnly) {
  Layer camera = layer_of(5, {keyframe(0, 1)});
  camera.kind = LayerKind::Camera;
  Document doc = document_with(camera);
  Timeline inside;
  camera.id = 6;
  inside.layers = {make_shared_record<Layer>(camera)};
  doc.library = {symbol_of(7, inside)};
  sanitize_document(doc);
  EXPECT_EQ(first_layer(doc).kind, LayerKind::Camera);
  EXPECT_EQ(doc.library[0]->timeline.layers[0]->kind, LayerKind::Normal);
}

// ---- Document-level records

TEST(SanitizeEases, NamesStayUniqueIgnoringCaseAndAtMost256AreKept) {
  Document doc = new_document();
  doc.eases = make_shared_record<std::vector<SavedEase>>(std::vector<SavedEase>{
      {"Bounce", Easing::preset(EasingKind::QuadIn)},
      {"  ", Easing{}},
      {"bounce", Easing::preset(EasingKind::CubicIn)},
      {" Soft ", Easing::classic(50)},
      {"\xC3\x89LAN", Easing{}},  // É and é fold together
      {"\xC3\xA9lan", Easing{}},
  });
  sanitize_document(doc);
  const std::vector<SavedEase> want = {{"Bounce", Easing::preset(EasingKind::QuadIn)},
                                       {"Soft", Easing::classic(50)},
                                       {"\xC3\x89LAN", Easing{}}};
  ASSERT_EQ(doc.eases->size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ((*doc.eases)[i].name, want[i].name);
    EXPECT_TRUE(easing_equal((*doc.eases)[i].ease, want[i].ease)) << i;
  }

  std::vector<SavedEase> many;
  for (int i = 0; i < 257; ++i)
    many.push_back({"Ease " + std::to_string(i), Easing{}});
  doc.eases = make_shared_record<std::vector<SavedEase>>(many);
  sanitize_document(doc);
  ASSERT_EQ(doc.eases->size(), 256u);
  EXPECT_EQ(doc.eases->back().name, "Ease 255");
}

TEST(SanitizeSwatches, UnusableGradientsGoAndLongOnesKeepFifteenStops) {
  SwatchLinear one_stop;
  one_stop.stops = {{0.5f, {1, 0, 0, 1}}};
  SwatchLinear twenty;
  for (int i = 0; i < 20; ++i)
    twenty.stops.push_back({1.0f - static_cast<float>(i) / 20.0f, {0, 0, 0, 1}});
  Document doc = new_document();
  doc.swatches = make_shared_record<std::vector<Swatch>>(std::vector<Swatch>{
      {"one", one_stop}, {"twenty", twenty}, {"red", SwatchSolid{{2, kNaN, 0.5f, 1}}}});
  sanitize_document(doc);
  ASSERT_EQ(doc.swatches->size(), 2u);
  const auto& kept = std::get<SwatchLinear>((*doc.swatches)[0].paint).stops;
  ASSERT_EQ(kept.size(), 15u);
  for (std::size_t i = 1; i < kept.size(); ++i)
    EXPECT_LE(kept[i - 1].offset, kept[i].offset);
  EXPECT_EQ(kept.front().offset, 1.0f - 14.0f / 20.0f);  // the 15th stop given
  EXPECT_EQ(std::get<SwatchSolid>((*doc.swatches)[1].paint).color, (Rgba{1, 0, 0.5f, 1}));

  std::vector<Swatch> many(1030, Swatch{"s", SwatchSolid{{0, 0, 0, 1}}});
  doc.swatches = make_shared_record<std::vector<Swatch>>(many);
  sanitize_document(doc);
  EXPECT_EQ(doc.swatches->size(), 1024u);
}

TEST(SanitizeDocumentClass, InvalidClassNamesAreCleared) {
  struct Case {
    std::string given, want;
  };
  const Case cases[] = {{"my.Main", "my.Main"}, {"1abc", ""}, {"a..b", ""}, {"", ""}};
  for (const Case& c : cases) {
    Document doc = new_document();
    doc.document_class = c.given;
    sanitize_document(doc);
    EXPECT_EQ(doc.document_class, c.want) << c.given;
  }
}

// ---- Symbols

TEST(SanitizeSymbols, LinkageStaysOnlyWithValidClassNames) {
  struct Case {
    std::string class_name, base;
    bool kept;
  };
  const Case cases[] = {
      {"my.Class", "ui.Button", true},
      {"my.Class", "", true},
      {"1abc", "", false},
      {"a..b", "", false},
      {repeat("a", 257), "", false},
      {repeat("a", 256), "", true},
      {"my.Class", "2x", false},
  };
  for (const Case& c : cases) {
    Document doc = new_document();
    Shared<Symbol> symbol = symbol_of(9);
    symbol.make_mut().linkage = Linkage{c.class_name, c.base};
    doc.library = {symbol};
    sanitize_document(doc);
    EXPECT_EQ(doc.library[0]->linkage.has_value(), c.kept) << c.class_name << " " << c.base;
  }
}

TEST(SanitizeSymbols, ScaleGridKeepsOneValidCopy) {
  const ScaleGrid valid{10, 90, 10, 90};
  const ScaleGrid invalid{90, 10, 10, 90};
  struct Case {
    std::optional<ScaleGrid> grid, kept;
    std::optional<ScaleGrid> want_grid, want_kept;
  };
  const Case cases[] = {
      {valid, valid, valid, std::nullopt},
      {invalid, valid, std::nullopt, valid},
      {invalid, invalid, std::nullopt, std::nullopt},
      {std::nullopt, valid, std::nullopt, valid},
      {ScaleGrid{kNaN, 1, 1, 2}, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    Document doc = new_document();
    Shared<Symbol> symbol = symbol_of(9);
    symbol.make_mut().scale_grid = c.grid;
    symbol.make_mut().scale_grid_kept = c.kept;
    doc.library = {symbol};
    sanitize_document(doc);
    EXPECT_EQ(doc.library[0]->scale_grid, c.want_grid);
    EXPECT_EQ(doc.library[0]->scale_grid_kept, c.want_kept);
  }
}

// ---- Library tree

struct FolderCase {
  const char* what;
  std::vector<LibraryFolder> folders;
  std::vector<LibraryFolder> want;
};

TEST(SanitizeLibraryTree, FoldersLoseLoopsDuplicatesAndBadNames) {
  std::vector<LibraryFolder> chain33, chain33_want;
  for (std::uint64_t i = 1; i <= 33; ++i) {
    std::optional<std::uint64_t> parent;
    if (i > 1) parent = i - 1;
    chain33.push_back(folder(i, "F", parent));
    chain33_want.push_back(folder(i, "F", i == 33 ? std::nullopt : parent));
  }
  std::vector<LibraryFolder> chain32(chain33.begin(), chain33.end() - 1);
  const FolderCase cases[] = {
      {"loop", {folder(1, "A", 2), folder(2, "B", 1)}, {folder(1, "A", {}), folder(2, "B", 1)}},
      {"self", {folder(1, "A", 1)}, {folder(1, "A", {})}},
      {"missing parent", {folder(1, "A", 77)}, {folder(1, "A", {})}},
      {"chain of 33", chain33, chain33_want},
      {"chain of 32", chain32, chain32},
      {"names",
       {folder(1, " a/b ", {}), folder(2, "   ", {}), folder(3, repeat("x", 300), {})},
       {folder(1, "a-b", {}), folder(2, "Folder 2", {}), folder(3, repeat("x", 256), {})}},
      {"duplicate id",
       {folder(7, "First", {}), folder(7, "Second", {}), folder(8, "Child", 7)},
       {folder(7, "First", {}), folder(8, "Child", 7)}},
  };
  for (const FolderCase& c : cases) {
    Document doc = new_document();
    library_tree_make_mut(doc.library_tree).folders = c.folders;
    sanitize_document(doc);
    EXPECT_EQ(doc.library_tree->folders, c.want) << c.what;
  }
}

TEST(SanitizeLibraryTree, PlacedEntriesMustNameExistingItemsAndFolders) {
  Document doc = new_document();
  doc.library = {symbol_of(20)};
  LibraryTree& tree = library_tree_make_mut(doc.library_tree);
  tree.folders = {folder(7, "First", {}), folder(7, "Second", {})};
  tree.placed = {{{LibraryItemKind::symbol, 20}, 7},
                 {{LibraryItemKind::symbol, 21}, 7},
                 {{LibraryItemKind::bitmap, 20}, 7},
                 {{LibraryItemKind::data, 20}, 7}};
  sanitize_document(doc);
  const std::map<LibraryItem, std::uint64_t> want = {{{LibraryItemKind::symbol, 20}, 7}};
  EXPECT_EQ(doc.library_tree->placed, want);

  // A sound tree is left as the very same record.
  Document clean = new_document();
  clean.library = {symbol_of(20)};
  library_tree_make_mut(clean.library_tree).folders = {folder(7, "A", {}), folder(8, "B", 7)};
  library_tree_make_mut(clean.library_tree).placed = {{{LibraryItemKind::symbol, 20}, 8}};
  const Shared<LibraryTree> before = clean.library_tree;
  sanitize_document(clean);
  EXPECT_TRUE(clean.library_tree.same(before));
}

// ---- Data set

TEST(SanitizeData, TableNamesBecomeUniqueAndValid) {
  Document doc = new_document();
  library_tree_make_mut(doc.library_tree).folders = {folder(30, "Data", {})};
  Shared<DataTable> in_folder = table_named(14, "Chart");
  in_folder.make_mut().folder = 30;
  Shared<DataTable> lost = table_named(15, "Other");
  lost.make_mut().folder = 31;
  doc.data.make_mut().tables = {table_named(10, "Sales"),
                                table_named(11, "sales"),
                                table_named(12, "SALES"),
                                table_named(13, "a/b"),
                                in_folder,
                                lost,
                                table_named(16, ""),
                                table_named(17, " Chart ")};
  sanitize_document(doc);
  const std::vector<std::string> want = {"Sales", "sales 2", "SALES 3", "Table 4",
                                         "Chart", "Other",   "Table 7", "Chart 2"};
  ASSERT_EQ(doc.data->tables.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i)
    EXPECT_EQ(doc.data->tables[i]->name, want[i]);
  EXPECT_EQ(doc.data->tables[4]->folder, 30u);
  EXPECT_EQ(doc.data->tables[5]->folder, std::nullopt);
}

TEST(SanitizeData, BindingsToElementsInsideGroupsAreRemoved) {
  Layer member = layer_new(50, "Member");
  member.keyframes = {keyframe(0, 1, {shape_element(51)})};
  Document doc = document_with(
      layer_of(5, {keyframe(0, 1, {shape_element(40), group_element(41, std::move(member))})}));
  DataSet& data = doc.data.make_mut();
  data.tables = {table_named(60, "Table")};
  Binding top;
  top.element = 40;
  top.table = 60;
  Binding inside = top;
  inside.element = 51;
  Binding nowhere = top;
  nowhere.element = 999;
  data.bindings = {top, inside, nowhere};
  sanitize_document(doc);
  ASSERT_EQ(doc.data->bindings.size(), 1u);
  EXPECT_EQ(doc.data->bindings[0].element, 40u);
}

// ---- Ids

TEST(SanitizeIds, NextIdRisesAboveEveryIdHeld) {
  struct Case {
    const char* where;
    std::function<void(Document&, std::uint64_t)> place;
  };
  const Case cases[] = {
      {"layer",
       [](Document& d, std::uint64_t id) {
         layer_make_mut(scene_make_mut(d.scenes[0]).timeline.layers[0]).id = id;
       }},
      {"element",
       [](Document& d, std::uint64_t id) {
         d = document_with(layer_of(5, {keyframe(0, 1, {shape_element(id)})}));
       }},
      {"warp pin",
       [](Document& d, std::uint64_t id) {
         d = document_with(layer_of(5, {keyframe(0, 1, {warped_element(6, id)})}));
       }},
      {"element in a group",
       [](Document& d, std::uint64_t id) {
         Layer member = layer_new(7, "Member");
         member.keyframes = {keyframe(0, 1, {shape_element(id)})};
         d = document_with(layer_of(5, {keyframe(0, 1, {group_element(6, std::move(member))})}));
       }},
      {"warp pin in a group",
       [](Document& d, std::uint64_t id) {
         Layer member = layer_new(7, "Member");
         member.keyframes = {keyframe(0, 1, {warped_element(8, id)})};
         d = document_with(layer_of(5, {keyframe(0, 1, {group_element(6, std::move(member))})}));
       }},
      {"symbol", [](Document& d, std::uint64_t id) { d.library = {symbol_of(id)}; }},
      {"layer in a symbol",
       [](Document& d, std::uint64_t id) {
         Timeline t;
         t.layers = {make_shared_record<Layer>(layer_of(id, {keyframe(0, 1)}))};
         d.library = {symbol_of(3, t)};
       }},
      {"bitmap",
       [](Document& d, std::uint64_t id) {
         Bitmap b;
         b.id = id;
         d.bitmaps = {make_shared_record<Bitmap>(std::move(b))};
       }},
      {"sound",
       [](Document& d, std::uint64_t id) {
         Sound s;
         s.id = id;
         d.sounds = {make_shared_record<Sound>(std::move(s))};
       }},
      {"folder",
       [](Document& d, std::uint64_t id) {
         library_tree_make_mut(d.library_tree).folders = {folder(id, "F", {})};
       }},
      {"duplicate folder",
       [](Document& d, std::uint64_t id) {
         library_tree_make_mut(d.library_tree).folders = {folder(3, "F", {}), folder(id, "G", {}),
                                                          folder(id, "H", {})};
       }},
      {"table",
       [](Document& d, std::uint64_t id) { d.data.make_mut().tables = {table_named(id, "T")}; }},
  };
  for (const Case& c : cases) {
    Document doc = new_document();
    c.place(doc, 41);
    doc.next_id = 5;
    sanitize_document(doc);
    EXPECT_EQ(doc.next_id, 42u) << c.where;

    doc.next_id = 100;
    sanitize_document(doc);
    EXPECT_EQ(doc.next_id, 100u) << c.where;

    // The largest id there is leaves the counter exhausted, so the next
    // created record is refused rather than given an id already in use.
    Document last = new_document();
    c.place(last, kIdsExhausted);
    sanitize_document(last);
    EXPECT_EQ(last.next_id, kIdsExhausted) << c.where;
    EXPECT_EQ(take_next_id(last), std::nullopt) << c.where;
  }
}

// ---- Sharing and idempotence

void expect_all_shared(const Document& a, const Document& b) {
  EXPECT_TRUE(a.aids.same(b.aids));
  EXPECT_TRUE(a.eases.same(b.eases));
  EXPECT_TRUE(a.swatches.same(b.swatches));
  EXPECT_TRUE(a.publish.same(b.publish));
  EXPECT_TRUE(a.library_tree.same(b.library_tree));
  EXPECT_TRUE(a.data.same(b.data));
  ASSERT_EQ(a.scenes.size(), b.scenes.size());
  for (std::size_t i = 0; i < a.scenes.size(); ++i) {
    EXPECT_TRUE(a.scenes[i].same(b.scenes[i])) << "scene " << i;
  }
  ASSERT_EQ(a.library.size(), b.library.size());
  for (std::size_t i = 0; i < a.library.size(); ++i) {
    EXPECT_TRUE(a.library[i].same(b.library[i])) << "symbol " << i;
  }
}

TEST(SanitizeSharing, NewDocumentKeepsEveryRecord) {
  Document doc = new_document();
  const Document before = clone_document(doc);
  sanitize_document(doc);
  expect_all_shared(doc, before);
  EXPECT_TRUE(document_equal(doc, before));
  EXPECT_EQ(doc.next_id, before.next_id);
}

TEST(SanitizeSharing, SecondRunChangesNothingAndKeepsRecordsShared) {
  Layer member = layer_new(50, "Member");
  member.kind = LayerKind::Folder;
  member.keyframes = {keyframe(0, 3, {shape_element(51)}), keyframe(3, 2)};
  Layer layer =
      layer_of(5, {keyframe(8, 0), keyframe(0, 0, {shape_element(40), group_element(41, member)}),
                   keyframe(100002, 1)});
  layer.depth = kNaN;
  layer.depth_keys = {{5, 1}, {2, 3}, {5, 7}};
  layer.parent = 999;
  Document doc = document_with(layer);
  doc.stage = Stage{0, 99999, kNaN, {kNaN, 2, 0, 1}};
  doc.scenes.push_back(scene_named(" "));
  scene_make_mut(doc.scenes[1]).guides = {{GuideAxis::vertical, kNaN}};
  doc.document_class = "9bad";
  doc.eases = make_shared_record<std::vector<SavedEase>>(
      std::vector<SavedEase>{{"A", Easing{}}, {"a", Easing{}}, {" ", Easing{}}});
  SwatchLinear one_stop;
  one_stop.stops = {{0.5f, {1, 0, 0, 1}}};
  doc.swatches = make_shared_record<std::vector<Swatch>>(
      std::vector<Swatch>{{"one", one_stop}, {" two ", SwatchSolid{{kNaN, 1, 1, 1}}}});
  Shared<Symbol> symbol = symbol_of(70);
  symbol.make_mut().linkage = Linkage{"1bad", ""};
  Layer camera = layer_of(71, {keyframe(0, 1)});
  camera.kind = LayerKind::Camera;
  symbol.make_mut().timeline.layers = {make_shared_record<Layer>(camera)};
  doc.library = {symbol};
  library_tree_make_mut(doc.library_tree).folders = {folder(7, "/x/", 8), folder(8, "B", 7),
                                                     folder(7, "C", {})};
  library_tree_make_mut(doc.library_tree).placed = {{{LibraryItemKind::symbol, 70}, 7},
                                                    {{LibraryItemKind::sound, 1}, 7}};
  DataSet& data = doc.data.make_mut();
  data.tables = {table_named(60, "T"), table_named(61, "t")};
  Binding binding;
  binding.element = 51;
  binding.table = 60;
  data.bindings = {binding};
  doc.next_id = 3;

  sanitize_document(doc);
  Document again = clone_document(doc);
  sanitize_document(again);
  EXPECT_TRUE(document_equal(again, doc));
  EXPECT_EQ(again.next_id, doc.next_id);
  EXPECT_EQ(again.stage, doc.stage);
  EXPECT_EQ(again.document_class, "");
  expect_all_shared(again, doc);
  for (std::size_t s = 0; s < doc.scenes.size(); ++s) {
    const auto& layers = doc.scenes[s]->timeline.layers;
    for (std::size_t i = 0; i < layers.size(); ++i) {
      EXPECT_TRUE(layers[i].same(again.scenes[s]->timeline.layers[i]));
    }
  }

  // The first run really repaired what it was given.
  EXPECT_EQ(doc.scenes[1]->name, "Scene 2");
  EXPECT_EQ(doc.eases->size(), 1u);
  EXPECT_EQ(doc.swatches->size(), 1u);
  EXPECT_EQ(doc.library_tree->folders.size(), 2u);
  EXPECT_EQ(doc.data->tables[1]->name, "t 2");
  EXPECT_TRUE(doc.data->bindings.empty());
  EXPECT_EQ(first_layer(doc).keyframes.size(), 2u);
  EXPECT_EQ(doc.library[0]->timeline.layers[0]->kind, LayerKind::Normal);
}

}  // namespace
}  // namespace kestrova
