#include "engine/format/body_writer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/document.hpp"
#include "engine/format/body_records_writer.hpp"
#include "engine/format/doc_json_writer.hpp"
#include "engine/format/easing_writer.hpp"

namespace kestrova {
namespace {

template <class Record, class Write>
std::string compact_of(const Record& r, Write write) {
  DocJsonWriter w(JsonLayout::compact);
  write(w, r);
  EXPECT_FALSE(w.failed());
  return w.text();
}

std::string compact_body(const Document& doc) {
  return compact_of(doc, write_document_body);
}

TEST(BodyWriter, DefaultRecordsAreLeftOutOfTheBody) {
  Document doc = new_document();
  doc.scenes.clear();
  EXPECT_EQ(
      compact_body(doc),
      R"({"stage":{"width":1280,"height":720,"fps":24.0,)"
      R"("background":{"r":1.0,"g":1.0,"b":1.0,"a":1.0}},"scenes":[],"library":[],"next_id":2})");
}

TEST(BodyWriter, EachOptionalKeyAppearsInItsPlace) {
  Document doc = new_document();
  doc.scenes.clear();
  doc.document_class = "app.Main";
  doc.publish.make_mut().gif.enabled = true;
  doc.swatches.make_mut().clear();
  doc.aids.make_mut().grid.spacing_x = 20.5f;
  doc.eases.make_mut().push_back(SavedEase{"snap", Easing::classic(50)});
  doc.data.make_mut().bindings.push_back(Binding{});
  const std::string text = compact_body(doc);
  const std::vector<const char*> keys = {
      R"("library":[],"document_class":"app.Main","publish":{"html":)",
      R"(,"swatches":[],"aids":{"grid":{"spacing_x":20.5,"spacing_y":20.0,)",
      R"("guide_color":{"r":0.24313726,"g":0.78431374,"b":0.9411765,"a":1.0}},)"
      R"("eases":[{"name":"snap","ease":{"Classic":50.0}}],)"
      R"("data":{"bindings":[{"element":0,"property":"x","table":0,"column":"","start":0,)"
      R"("frames":1}]},"next_id":2})",
  };
  for (const char* k : keys)
    EXPECT_NE(text.find(k), std::string::npos) << k << "\n" << text;
}

TEST(BodyWriter, ThePublishProfileIsWrittenWholeOnceChanged) {
  PublishProfile p;
  p.gif.range.from = 10;
  DocJsonWriter w(JsonLayout::compact);
  Document doc = new_document();
  doc.scenes.clear();
  doc.publish = make_shared_record<PublishProfile>(p);
  const std::string text = compact_body(doc);
  EXPECT_NE(text.find(R"("publish":{"html":{"enabled":true,"output":"{name}.html","title":"",)"
                      R"("sound":true,"fit":true},"gif":{"enabled":false,"output":"{name}.gif",)"
                      R"("range":{"from":10},"scale":1.0,"loop":true},"apng":{"enabled":false,)"
                      R"("output":"{name}_animated.png","range":{},"scale":1.0,"loop":0,)"
                      R"("background":false},)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(R"("audio":{"enabled":false,"output":"{name}.wav","range":{},"rate":44100,)"
                      R"("bits":16}},)"),
            std::string::npos);
}

TEST(BodyWriter, SymbolsWriteLinkageAndGridsOnlyWhenSet) {
  Symbol s;
  s.id = 4;
  s.name = "Button";
  s.kind = SymbolKind::Button;
  EXPECT_EQ(compact_of(s, write_symbol),
            R"({"id":4,"name":"Button","kind":"Button","timeline":{"layers":[]}})");
  s.kind = SymbolKind::Graphic;
  s.linkage = Linkage{"a.B", ""};
  s.scale_grid = ScaleGrid{1, 2, 3, 4.5f};
  EXPECT_EQ(compact_of(s, write_symbol),
            R"({"id":4,"name":"Button","kind":"Graphic","linkage":{"class":"a.B"},)"
            R"("scale_grid":{"left":1.0,"right":2.0,"top":3.0,"bottom":4.5},)"
            R"("timeline":{"layers":[]}})");
}

TEST(BodyWriter, BitmapsAndSoundsCarryTheirBytesInBase64) {
  Bitmap b;
  b.id = 8;
  b.name = "dot";
  b.width = 1;
  b.height = 2;
  b.png = make_shared_record<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{'f', 'o'});
  EXPECT_EQ(compact_of(b, write_bitmap),
            R"({"id":8,"name":"dot","width":1,"height":2,"png":"Zm8="})");
  b.smoothing = false;
  EXPECT_EQ(compact_of(b, write_bitmap),
            R"({"id":8,"name":"dot","width":1,"height":2,"png":"Zm8=","smoothing":false})");
  Sound s;
  s.id = 9;
  s.name = "beep";
  s.format = SoundFormat::ogg;
  s.rate = 22050;
  s.channels = 1;
  s.frames = 5000000000;
  s.data = make_shared_record<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{'f', 'o', 'o'});
  EXPECT_EQ(compact_of(s, write_sound),
            R"({"id":9,"name":"beep","format":"ogg","rate":22050,"channels":1,)"
            R"("frames":5000000000,"data":"Zm9v"})");
}

TEST(BodyWriter, PlacedEntriesComeByKindThenId) {
  LibraryTree tree;
  tree.folders = {{40, "Art", std::nullopt}, {41, "Sub", 40}};
  tree.placed[{LibraryItemKind::data, 5}] = 40;
  tree.placed[{LibraryItemKind::symbol, 9}] = 41;
  tree.placed[{LibraryItemKind::symbol, 2}] = 40;
  EXPECT_EQ(compact_of(tree, write_library_tree),
            R"({"folders":[{"id":40,"name":"Art"},{"id":41,"name":"Sub","parent":40}],)"
            R"("placed":[{"symbol":2,"folder":40},{"symbol":9,"folder":41},)"
            R"({"data":5,"folder":40}]})");
}

TEST(BodyWriter, ScenesWriteGuidesOnlyWhenThereAreSome) {
  Scene s;
  s.name = "Intro";
  EXPECT_EQ(compact_of(s, write_scene), R"({"name":"Intro","timeline":{"layers":[]}})");
  s.guides = {{GuideAxis::horizontal, 10}, {GuideAxis::vertical, -0.5f}};
  EXPECT_EQ(compact_of(s, write_scene),
            R"({"name":"Intro","timeline":{"layers":[]},"guides":[{"axis":"horizontal","at":10.0},)"
            R"({"axis":"vertical","at":-0.5}]})");
}

TEST(BodyRecordsWriter, SwatchesAreDefaultOnlyWhenEveryOneMatches) {
  std::vector<Swatch> list = default_swatches();
  EXPECT_TRUE(swatches_are_default(list));
  list[13].name = "Renamed";
  EXPECT_FALSE(swatches_are_default(list));
  EXPECT_FALSE(swatches_are_default({}));
  const std::vector<Swatch> few = {
      Swatch{"", SwatchSolid{{0, 0, 0, 1}}},
      Swatch{"Glow", SwatchRadial{{{0, {1, 1, 1, 1}}}, Spread::pad, false, 0}},
      Swatch{"", SwatchLinear{{}, Spread::reflect, true}},
  };
  EXPECT_EQ(compact_of(few, write_swatches),
            R"([{"paint":{"type":"solid","color":{"r":0.0,"g":0.0,"b":0.0,"a":1.0}}},)"
            R"({"name":"Glow","paint":{"type":"radial","stops":[{"offset":0.0,)"
            R"("color":{"r":1.0,"g":1.0,"b":1.0,"a":1.0}}]}},)"
            R"({"paint":{"type":"linear","stops":[],"spread":"reflect","linear_rgb":true}}])");
}

TEST(BodyRecordsWriter, DataTablesWriteEmptyCellsAsNull) {
  DataSet data;
  DataTable t;
  t.id = 3;
  t.name = "scores";
  t.columns = {{"v", {1.0, std::nullopt, 2.5}}};
  t.key = "v";
  t.folder = 40;
  data.tables.push_back(make_shared_record<DataTable>(t));
  Binding b;
  b.element = 7;
  b.property = BindingProperty::alpha;
  b.table = 3;
  b.column = "v";
  b.from = 0;
  b.interp = BindingInterp::step;
  b.scale = 0.5;
  data.bindings.push_back(b);
  EXPECT_EQ(
      compact_of(data, write_data_set),
      R"({"tables":[{"id":3,"name":"scores","columns":[{"name":"v","values":[1.0,null,2.5]}],)"
      R"("key":"v","folder":40}],"bindings":[{"element":7,"property":"alpha","table":3,)"
      R"("column":"v","start":0,"frames":1,"from":0.0,"interp":"step","scale":0.5}]})");
}

TEST(EasingWriter, EachKindTakesItsForm) {
  struct Case {
    Easing ease;
    const char* text;
  };
  const std::vector<Case> cases = {
      {Easing{}, R"("Linear")"},
      {Easing::preset(EasingKind::ElasticInOut), R"("ElasticInOut")"},
      {Easing::classic(std::nanf("")), R"({"Classic":0.0})"},
      {Easing::cubic_bezier(0.42f, 0, 0.58f, 1), R"({"CubicBezier":[0.42,0.0,0.58,1.0]})"},
      {Easing::custom(make_shared_record<std::vector<EasePoint>>(std::vector<EasePoint>{
           {{0, 0}, {0, 0}, {0.25f, 0}, false}, {{1, 1}, {-0.5f, 0}, {0, 0}, true}})),
       R"({"Custom":{"points":[{"at":{"x":0.0,"y":0.0},"in":{"x":0.0,"y":0.0},"out":{"x":0.25,"y":0.0}},)"
       R"({"at":{"x":1.0,"y":1.0},"in":{"x":-0.5,"y":0.0},"out":{"x":0.0,"y":0.0},"smooth":true}]}})"},
      {Easing::from_samples(
           make_shared_record<SampledEase>(SampledEase{"Wobble", "fx", "w", {0, 1}})),
       R"({"Sampled":{"name":"Wobble","plugin":"fx","ease":"w","values":[0.0,1.0]}})"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(compact_of(c.ease, write_easing), c.text);
}

}  // namespace
}  // namespace kestrova
