#include "engine/format/document_writer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "doc/document.hpp"
#include "engine/format/doc_json_writer.hpp"
#include "engine/format/document_reader.hpp"
#include "engine/format/path_table.hpp"
#include "engine/format/tests/document_fixtures.hpp"
#include "engine/format/tests/writer_text.hpp"

namespace kestrova {
namespace {

using testing_docs::document_with;
using testing_docs::group;
using testing_docs::shape;
using testing_docs::square;

using testing_text::without_layout;

std::string compact(const Document& doc) {
  auto text = write_document_json_as(doc, JsonLayout::compact);
  EXPECT_TRUE(text) << text.error();
  return text ? *text : "";
}

TEST(DocumentWriter, ANewDocumentIsTheEnvelopeAroundADefaultBody) {
  const Document doc = new_document();
  const std::string expected =
      R"({"format":"kestrova","version":3,"generator":"Kestrova 0.3.0","paths":[],)"
      R"("document":{"stage":{"width":1280,"height":720,"fps":24.0,)"
      R"("background":{"r":1.0,"g":1.0,"b":1.0,"a":1.0}},)"
      R"("scenes":[{"name":"Scene 1","timeline":{"layers":[{"id":1,"name":"Layer 1",)"
      R"("kind":"Normal","visible":true,"locked":false,"outline":false,)"
      R"("color":{"r":0.30980393,"g":0.6392157,"b":1.0,"a":1.0},)"
      R"("keyframes":[{"start":0,"duration":1,"elements":[],"tween":null,"label":""}]}]}}],)"
      R"("library":[],"next_id":2}})";
  EXPECT_EQ(compact(doc), expected);
  // Small enough to be written pretty.
  const auto text = write_document_json(doc);
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->starts_with("{\n  \"format\": \"kestrova\",\n  \"version\": 3,\n")) << *text;
  EXPECT_NE(text->find("\n  \"paths\": [],\n"), std::string::npos);
  EXPECT_EQ(without_layout(*text), expected);
}

TEST(DocumentWriter, PrettyWithoutItsLayoutIsTheCompactText) {
  Document doc = document_with(
      {shape(10, square(5)), group(11, {shape(12, square(6), Affine::translate(1, 2))})});
  doc.document_class = "Main";
  scene_make_mut(doc.scenes[0]).guides = {{GuideAxis::vertical, 12.5f}};
  Symbol sym;
  sym.id = 30;
  sym.name = "Ball \"red\"";
  sym.kind = SymbolKind::MovieClip;
  sym.linkage = Linkage{"game.Ball", ""};
  sym.scale_grid_kept = ScaleGrid{1, 2, 3, 4};
  doc.library.push_back(make_shared_record<Symbol>(std::move(sym)));
  const auto pretty = write_document_json_as(doc, JsonLayout::pretty);
  ASSERT_TRUE(pretty) << pretty.error();
  EXPECT_EQ(without_layout(*pretty), compact(doc));
}

TEST(DocumentWriter, ACompactTextUpToTheLimitIsWrittenPretty) {
  // The scene's name pads the compact text to an exact size.
  Document doc = new_document();
  const std::size_t base = compact(doc).size() - std::string("Scene 1").size();
  struct Case {
    std::size_t compact_size;
    bool pretty;
  };
  for (const Case c : {Case{1'048'575, true}, Case{1'048'576, false}}) {
    scene_make_mut(doc.scenes[0]).name = std::string(c.compact_size - base, 'n');
    ASSERT_EQ(compact(doc).size(), c.compact_size);
    const auto text = write_document_json(doc);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find('\n') != std::string::npos, c.pretty) << c.compact_size;
    if (!c.pretty) {
      EXPECT_EQ(*text, compact(doc));
    }
  }
}

TEST(DocumentWriter, ASharedPathIsListedOnceAndEqualPathsTwice) {
  const Shared<Path> shared = square(10);
  const std::string one_entry = compact(document_with({shape(10, shared), shape(11, shared)}));
  EXPECT_NE(one_entry.find(R"("paths":["M0 0L10 0L10 10Z"],)"), std::string::npos) << one_entry;
  EXPECT_NE(one_entry.find(R"("id":10,)"), std::string::npos);
  EXPECT_EQ(one_entry.find(R"("path":1)"), std::string::npos);
  std::size_t refs = 0;
  for (std::size_t at = one_entry.find(R"("path":0,)"); at != std::string::npos;
       at = one_entry.find(R"("path":0,)", at + 1))
    ++refs;
  EXPECT_EQ(refs, 2u);

  const std::string two_entries =
      compact(document_with({shape(10, square(10)), shape(11, square(10))}));
  EXPECT_NE(two_entries.find(R"("paths":["M0 0L10 0L10 10Z","M0 0L10 0L10 10Z"],)"),
            std::string::npos);
  EXPECT_NE(two_entries.find(R"("path":0,)"), std::string::npos);
  EXPECT_NE(two_entries.find(R"("path":1,)"), std::string::npos);
}

TEST(DocumentWriter, ANonFiniteTransformIsWrittenAsTheIdentityAndKeptInMemory) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Affine broken{{2, 0, 0, 2, nan, 5}};
  // A group member with a broken transform is left to the number rule.
  Document doc =
      document_with({shape(10, square(1), broken), group(11, {shape(12, square(2), broken)})});
  const Shared<Layer> layer_before = doc.scenes[0]->timeline.layers[0];
  const std::string text = compact(doc);
  EXPECT_NE(text.find(R"("id":10,"name":"","transform":{"m":[1.0,0.0,0.0,1.0,0.0,0.0]})"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(R"("id":12,"name":"","transform":{"m":[2.0,0.0,0.0,2.0,0.0,5.0]})"),
            std::string::npos)
      << text;
  // The document itself is untouched, down to its shared records.
  EXPECT_TRUE(doc.scenes[0]->timeline.layers[0].same(layer_before));
  EXPECT_TRUE(
      std::isnan(doc.scenes[0]->timeline.layers[0]->keyframes[0]->elements[0]->transform.m[4]));
}

TEST(DocumentWriter, APathTheCollectionMissesFailsTheSave) {
  // Groups deeper than the model's nesting limit lie beyond the collection
  // walk; their paths would be appended after `paths` was written.
  Shared<Element> inner = shape(500, square(3));
  for (std::uint64_t i = 0; i < 40; ++i)
    inner = group(600 + i, {inner});
  const Document doc = document_with({inner});
  const auto text = write_document_json(doc);
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error(), kPathNotInTable);
  EXPECT_EQ(path_table_state(), PathTableState::none);
}

TEST(DocumentWriter, TheVersionIsFourOnlyForTheSkinListForm) {
  struct Case {
    const char* what;
    std::vector<std::optional<std::uint64_t>> bone_shapes;
    std::size_t skins;
    unsigned version;
  };
  const std::vector<Case> cases = {
      {"one skin that every bone lies in", {7, 7}, 1, 3},
      {"a bone in another shape", {7, 8}, 1, 4},
      {"two skins", {7}, 2, 4},
      {"no armature bones in shapes", {std::nullopt}, 0, 3},
  };
  for (const Case& c : cases) {
    Document doc = new_document();
    ArmatureIn a;
    for (std::size_t i = 0; i < c.bone_shapes.size(); ++i) {
      Bone b;
      b.id = 50 + i;
      b.shape = c.bone_shapes[i];
      a.bones.push_back(b);
    }
    for (std::size_t i = 0; i < c.skins; ++i) {
      Skin s;
      s.shape = 7 + i;
      a.skins.push_back(s);
    }
    Layer& layer = layer_make_mut(scene_make_mut(doc.scenes[0]).timeline.layers[0]);
    layer.kind = LayerKind::Armature;
    layer.armature = make_shared_record<ArmatureIn>(a);
    EXPECT_EQ(document_file_version(doc), c.version) << c.what;
    EXPECT_NE(compact(doc).find("\"version\":" + std::to_string(c.version) + ","),
              std::string::npos)
        << c.what;
  }
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

Shared<Element> camera(std::uint64_t id, Affine transform) {
  Element e;
  e.id = id;
  e.transform = transform;
  e.kind = Camera{};
  return make_shared_record<Element>(std::move(e));
}

// Scenes, layers, depth keys, reference videos and the document-wide keys.
Document readable_document() {
  Document doc = document_with({camera(10, Affine::translate(-0.0f, 1e-7f)),
                                group(13, {camera(14, Affine::scale(2, 0.5f))})});
  Scene& scene = scene_make_mut(doc.scenes[0]);
  scene.guides = {{GuideAxis::vertical, 12.5f}};
  Layer& layer = layer_make_mut(scene.timeline.layers[0]);
  layer.depth_keys = {{0, 1}, {10, -2.5f}};
  layer.volume = 0.5f;
  layer.opacity = 0.75f;
  layer.onion = false;
  layer.height = 2;
  Layer video = layer_new(2, "Reference \"clip\"");
  video.keyframes.clear();
  video.video = make_shared_record<VideoRef>(
      VideoRef{5, "clip.webm", 640, 360, Affine::translate(3, 4), 2, 0.5, 10.25});
  video.mask_mode = MaskMode::luminance;
  scene.timeline.layers.push_back(make_shared_record<Layer>(std::move(video)));
  doc.document_class = "app.Main";
  doc.aids.make_mut().grid.over_objects = true;
  doc.next_id = 2000;  // above every id, so the repair pass keeps it
  return doc;
}

// The records whose readers are still to come: the library and the saved
// eases.
Document rich_document() {
  Document doc = readable_document();
  Symbol sym;
  sym.id = 30;
  sym.name = "Ball";
  sym.kind = SymbolKind::MovieClip;
  sym.linkage = Linkage{"game.Ball", "flash.display.MovieClip"};
  Layer rig = layer_new(31, "Rig");
  rig.kind = LayerKind::Armature;
  ArmatureIn arm;
  Bone b;
  b.id = 32;
  b.name = "arm";
  b.parent = 10;
  b.child = 11;
  b.head = {1, 2};
  b.tail = {3, 4};
  b.limits = Limits{-1, 1};
  b.spring = Spring{0.5f, 0.25f};
  arm.bones = {b};
  rig.armature = make_shared_record<ArmatureIn>(arm);
  sym.timeline.layers.push_back(make_shared_record<Layer>(std::move(rig)));
  doc.library.push_back(make_shared_record<Symbol>(std::move(sym)));

  Bitmap bmp;
  bmp.id = 40;
  bmp.name = "pixels";
  bmp.width = 2;
  bmp.height = 1;
  bmp.png = make_shared_record<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3, 4});
  bmp.smoothing = false;
  doc.bitmaps.push_back(make_shared_record<Bitmap>(std::move(bmp)));
  Sound snd;
  snd.id = 41;
  snd.name = "beep";
  snd.format = SoundFormat::mp3;
  snd.data = make_shared_record<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{9, 8, 7});
  doc.sounds.push_back(make_shared_record<Sound>(std::move(snd)));
  LibraryTree& tree = doc.library_tree.make_mut();
  tree.folders = {{50, "Art", std::nullopt}};
  tree.placed[{LibraryItemKind::symbol, 30}] = 50;
  tree.placed[{LibraryItemKind::bitmap, 40}] = 50;
  doc.eases.make_mut().push_back(SavedEase{"snap", Easing::cubic_bezier(0.1f, 0.2f, 0.3f, 1)});
  doc.publish.make_mut().svg.frame = 3;
  doc.swatches.make_mut().pop_back();
  return doc;
}

TEST(DocumentWriter, EveryBodyRecordIsWrittenAlikeInBothLayouts) {
  const Document doc = rich_document();
  const auto pretty = write_document_json_as(doc, JsonLayout::pretty);
  ASSERT_TRUE(pretty) << pretty.error();
  const std::string compact_text = compact(doc);
  EXPECT_EQ(without_layout(*pretty), compact_text);
  for (const char* key : {"\"library_tree\":", "\"bitmaps\":", "\"sounds\":", "\"eases\":",
                          "\"publish\":", "\"swatches\":", "\"aids\":", "\"armature\":",
                          "\"video\":", "\"guides\":", "\"depth_keys\":"})
    EXPECT_NE(compact_text.find(key), std::string::npos) << key;
}

TEST(DocumentWriter, WriteReadWriteGivesTheSameBytesInBothLayouts) {
  testing_text::expect_write_read_write(readable_document());
}

// A fresh private folder under /tmp, removed afterwards.
}  // namespace
}  // namespace kestrova
