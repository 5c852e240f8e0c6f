#include "doc/document.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrova {
namespace {

Shared<Element> make_shape_element(std::uint64_t id, float x) {
  Element e;
  e.id = id;
  e.transform = Affine::translate(x, 0);
  Shape shape;
  shape.path = Shared<Path>::make(Path{PathCmd::move_to({0, 0}), PathCmd::line_to({10, 0})});
  shape.fill = Paint{SolidPaint{{1, 0, 0, 1}}};
  e.kind = std::move(shape);
  return Shared<Element>::make(std::move(e));
}

// A document with two scenes of two layers, each keyframe holding elements.
Document sample_document() {
  Document doc = new_document();
  std::uint64_t next = 100;
  for (int s = 0; s < 2; ++s) {
    if (s == 1) doc.scenes.push_back(Shared<Scene>::make(Scene{"Scene 2", {}, {}}));
    Scene& scene = scene_make_mut(doc.scenes[s]);
    scene.timeline.layers.clear();
    for (int l = 0; l < 2; ++l) {
      Layer layer = layer_new(next++, "L");
      Keyframe& kf = keyframe_make_mut(layer.keyframes[0]);
      for (int e = 0; e < 3; ++e)
        kf.elements.push_back(make_shape_element(next++, float(e)));
      scene.timeline.layers.push_back(Shared<Layer>::make(std::move(layer)));
    }
  }
  doc.next_id = next;
  return doc;
}

TEST(Document, NewDocumentHasItsDefaults) {
  Document doc = new_document();
  EXPECT_EQ(doc.stage, (Stage{1280, 720, 24, {1, 1, 1, 1}}));
  ASSERT_EQ(doc.scenes.size(), 1u);
  EXPECT_EQ(doc.scenes[0]->name, "Scene 1");
  EXPECT_TRUE(doc.scenes[0]->guides.empty());
  ASSERT_EQ(doc.scenes[0]->timeline.layers.size(), 1u);
  const Layer& layer = *doc.scenes[0]->timeline.layers[0];
  EXPECT_EQ(layer.id, 1u);
  EXPECT_EQ(layer.name, "Layer 1");
  EXPECT_EQ(layer.kind, LayerKind::Normal);
  EXPECT_TRUE(layer.visible);
  EXPECT_TRUE(layer.onion);
  EXPECT_EQ(layer.color, rgb255(79, 163, 255));
  EXPECT_EQ(layer.height, 1);
  EXPECT_EQ(layer.opacity, 1.0f);
  EXPECT_EQ(layer.volume, 1.0f);
  ASSERT_EQ(layer.keyframes.size(), 1u);
  EXPECT_EQ(layer.keyframes[0]->start, 0u);
  EXPECT_EQ(layer.keyframes[0]->duration, 1u);
  EXPECT_TRUE(layer.keyframes[0]->elements.empty());
  EXPECT_FALSE(layer.keyframes[0]->tween || layer.keyframes[0]->motion);

  EXPECT_TRUE(doc.library.empty() && doc.bitmaps.empty() && doc.sounds.empty());
  EXPECT_TRUE(doc.library_tree->folders.empty() && doc.library_tree->placed.empty());
  EXPECT_EQ(doc.aids->grid.spacing_x, 20.0f);
  EXPECT_EQ(doc.aids->grid.color, rgb255(148, 148, 148));
  EXPECT_EQ(doc.aids->guide_color, rgb255(62, 200, 240));
  EXPECT_TRUE(doc.publish->html.enabled);
  EXPECT_EQ(doc.publish->apng.output, "{name}_animated.png");
  EXPECT_EQ(doc.publish->audio.rate, 44100u);
  EXPECT_TRUE(doc.eases->empty());
  EXPECT_TRUE(doc.data->tables.empty() && doc.data->bindings.empty());

  EXPECT_EQ(doc.next_id, 2u);
  EXPECT_EQ(take_next_id(doc), 2u);
  EXPECT_EQ(take_next_id(doc), 3u);
}

TEST(Document, DefaultSwatchesAreTheNineteenBuiltIns) {
  const std::vector<Swatch> s = default_swatches();
  ASSERT_EQ(s.size(), 19u);
  for (int i = 0; i < 12; ++i) {
    EXPECT_TRUE(s[i].name.empty());
    ASSERT_TRUE(std::holds_alternative<SwatchSolid>(s[i].paint));
  }
  EXPECT_EQ(std::get<SwatchSolid>(s[1].paint).color, (Rgba{0.2f, 0.2f, 0.2f, 1}));
  EXPECT_EQ(std::get<SwatchSolid>(s[11].paint).color, (Rgba{1, 0, 1, 1}));
  EXPECT_EQ(s[12].name, "Black to white");
  EXPECT_EQ(s[13].name, "White to black");
  ASSERT_TRUE(std::holds_alternative<SwatchRadial>(s[13].paint));
  const auto& spectrum = std::get<SwatchLinear>(s[17].paint);
  EXPECT_EQ(s[17].name, "Spectrum");
  ASSERT_EQ(spectrum.stops.size(), 6u);
  EXPECT_EQ(spectrum.stops[3].offset, 0.6f);
  EXPECT_EQ(spectrum.stops[3].color, rgb255(0, 255, 255));
  const auto& gold = std::get<SwatchLinear>(s[18].paint);
  EXPECT_EQ(gold.stops[1].color, rgb255(212, 160, 23));
  EXPECT_EQ(gold.spread, Spread::pad);
  EXPECT_FALSE(gold.linear_rgb);
}

// An edit obtains scene, layer, keyframe and element top down; the copy it
// was made from keeps every old record and all untouched records stay shared.
TEST(Document, EditingACloneLeavesTheOriginalAndSharesTheRest) {
  Document original = sample_document();
  Document copy = clone_document(original);

  Scene& scene = scene_make_mut(copy.scenes[0]);
  Layer& layer = layer_make_mut(scene.timeline.layers[1]);
  Keyframe& kf = keyframe_make_mut(layer.keyframes[0]);
  Element& el = element_make_mut(kf.elements[2]);
  el.transform = Affine::translate(500, 500);

  const Scene& old_scene = *original.scenes[0];
  EXPECT_EQ(old_scene.timeline.layers[1]->keyframes[0]->elements[2]->transform,
            Affine::translate(2, 0));
  EXPECT_EQ(copy.scenes[0]->timeline.layers[1]->keyframes[0]->elements[2]->transform,
            Affine::translate(500, 500));

  // The four records on the way were copied...
  EXPECT_FALSE(copy.scenes[0].same(original.scenes[0]));
  EXPECT_FALSE(scene.timeline.layers[1].same(old_scene.timeline.layers[1]));
  // ...and nothing else.
  EXPECT_TRUE(copy.scenes[1].same(original.scenes[1]));
  EXPECT_TRUE(scene.timeline.layers[0].same(old_scene.timeline.layers[0]));
  for (int e = 0; e < 2; ++e) {
    EXPECT_TRUE(kf.elements[e].same(old_scene.timeline.layers[1]->keyframes[0]->elements[e]));
  }
  const auto& shape = std::get<Shape>(el.kind);
  const auto& old_shape =
      std::get<Shape>(old_scene.timeline.layers[1]->keyframes[0]->elements[2]->kind);
  EXPECT_TRUE(shape.path.same(old_shape.path));
  EXPECT_TRUE(copy.library_tree.same(original.library_tree));
  EXPECT_TRUE(copy.publish.same(original.publish));
  EXPECT_TRUE(copy.swatches.same(original.swatches));
  EXPECT_TRUE(copy.aids.same(original.aids));
  EXPECT_TRUE(copy.eases.same(original.eases));
  EXPECT_TRUE(copy.data.same(original.data));
}

TEST(Document, CopyOnWriteCopiesAtMostOnce) {
  Document doc = sample_document();
  const Layer* alone = doc.scenes[0]->timeline.layers[0].get();
  Scene& scene = scene_make_mut(doc.scenes[0]);  // held once: no copy
  EXPECT_EQ(scene.timeline.layers[0].get(), alone);
  EXPECT_EQ(&layer_make_mut(scene.timeline.layers[0]), alone);

  Document snapshot = clone_document(doc);
  Scene& again = scene_make_mut(doc.scenes[0]);
  Layer& first = layer_make_mut(again.timeline.layers[0]);
  Layer& second = layer_make_mut(again.timeline.layers[0]);
  EXPECT_EQ(&first, &second);
  EXPECT_NE(&first, alone);
  EXPECT_EQ(snapshot.scenes[0]->timeline.layers[0].get(), alone);
}

TEST(Document, IdsAreNeverHandedOutTwice) {
  Document doc = new_document();
  doc.next_id = 0;
  EXPECT_EQ(take_next_id(doc), 1u);
  EXPECT_EQ(doc.next_id, 2u);

  doc.next_id = UINT64_MAX - 1;
  EXPECT_EQ(take_next_id(doc), UINT64_MAX - 1);
  EXPECT_EQ(take_next_id(doc), std::nullopt);
  EXPECT_EQ(take_next_id(doc), std::nullopt);
  EXPECT_EQ(doc.next_id, UINT64_MAX);
}

TEST(Document, LegacyTimelineBecomesTheFirstScene) {
  DocumentBody body;
  body.document = new_document();
  body.document.scenes.push_back(Shared<Scene>::make(Scene{"Second", {}, {}}));
  Timeline legacy;
  legacy.layers.push_back(Shared<Layer>::make(layer_new(7, "old")));
  body.legacy_timeline = legacy;
  const Document doc = document_from_body(std::move(body));
  ASSERT_EQ(doc.scenes.size(), 3u);
  EXPECT_EQ(doc.scenes[0]->name, "Scene 1");
  EXPECT_TRUE(doc.scenes[0]->guides.empty());
  EXPECT_EQ(doc.scenes[0]->timeline.layers[0]->id, 7u);
  EXPECT_EQ(doc.scenes[2]->name, "Second");
}

TEST(Document, GroupContentHoldsOneLayer) {
  const Group g = new_group_content(42, {make_shape_element(5, 0)});
  ASSERT_EQ(g.members.layers.size(), 1u);
  EXPECT_EQ(g.members.layers[0]->id, 42u);
  EXPECT_EQ(g.members.layers[0]->name, "Layer 1");
  ASSERT_EQ(g.members.layers[0]->keyframes.size(), 1u);
  EXPECT_EQ(g.members.layers[0]->keyframes[0]->elements.size(), 1u);
}

TEST(Document, ClassNames) {
  struct Case {
    const char* text;
    bool ok;
  };
  const Case cases[] = {
      {"Main", true},
      {"com.example.Main", true},
      {"_a$1", true},
      {"$", true},
      {"caf\xC3\xA9.\xC3\xA9t\xC3\xA9", true},  // café.été
      {"x\xD9\xA3", true},                      // Arabic-Indic digit
      {"", false},
      {"a..b", false},
      {".a", false},
      {"a.", false},
      {"1abc", false},
      {"a-b", false},
      {"a b", false},
      {"a\xFF", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_class_name(c.text), c.ok) << c.text;
  EXPECT_TRUE(is_class_name(std::string(256, 'a')));
  EXPECT_FALSE(is_class_name(std::string(257, 'a')));
}

TEST(Document, LinkageCheckMessages) {
  struct Case {
    Linkage linkage;
    std::optional<std::string> message;
  };
  const std::string class_tail =
      " isn't a class name: letters, digits, _ and $ joined by dots, at most 256 characters";
  const Case cases[] = {
      {{"Main", ""}, std::nullopt},
      {{"a.b.C", "flash.display.MovieClip"}, std::nullopt},
      {{"a..b", ""}, "\u201Ca..b\u201D" + class_tail},
      {{"", "flash.display.MovieClip"}, "\u201C\u201D" + class_tail},
      {{"Good", "9bad"}, std::string("\u201C9bad\u201D isn't a class name")},
      {{"bad class", "9bad"}, "\u201Cbad class\u201D" + class_tail},
  };
  for (const auto& c : cases)
    EXPECT_EQ(linkage_check(c.linkage), c.message) << c.linkage.class_name;
}

TEST(Document, ScaleGridCheckMessages) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::string bound = "9-slice guides must be numbers within \u00B11000000";
  struct Case {
    ScaleGrid grid;
    std::optional<std::string> message;
  };
  const Case cases[] = {
      {{10, 90, 10, 90}, std::nullopt},
      {{-1e6f, 1e6f, 5, 5}, std::nullopt},
      {{1e7f, 2e7f, 0, 1}, bound},
      {{0, 1, std::nanf(""), 1}, bound},
      {{0, 1, 0, inf}, bound},
      {{50, 40, 0, 1}, std::string("the left 9-slice guide must not be right of the right one")},
      {{0, 1, 9, 3}, std::string("the top 9-slice guide must not be below the bottom one")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(check_scale_grid(c.grid), c.message);
}

}  // namespace
}  // namespace kestrova
