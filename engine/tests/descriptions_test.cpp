#include "engine/session/descriptions.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "doc/document.hpp"
#include "doc/tests/scene_fixtures.hpp"
#include "engine/services/tests/temp_folder.hpp"

namespace kestrova {
namespace {

Element text_element(const std::string& text, std::optional<TextFieldKind> field = {}) {
  Element e;
  e.id = 9;
  TextBlock block;
  block.text = text;
  if (field) {
    block.field = TextField{};
    block.field->kind = *field;
  }
  e.kind = Shared<TextBlock>::make(std::move(block));
  return e;
}

Document document_with_symbol(std::uint64_t id, std::string name, SymbolKind kind) {
  Document doc = new_document();
  Symbol symbol;
  symbol.id = id;
  symbol.name = std::move(name);
  symbol.kind = kind;
  doc.library.push_back(Shared<Symbol>::make(std::move(symbol)));
  return doc;
}

TEST(ElementKindLabel, ByKindAndName) {
  const Document doc = document_with_symbol(40, "Ball", SymbolKind::MovieClip);
  Document with_graphic = document_with_symbol(41, "Hero", SymbolKind::Graphic);
  with_graphic.library.push_back(
      Shared<Symbol>::make(Symbol{41, "Second", SymbolKind::Button, {}, {}, {}, {}}));

  Element group;
  group.kind = Group{};
  Element camera;
  camera.kind = Camera{};
  Element named_shape = fixture::shape_element(3);
  named_shape.name = "floor";
  Element hero = fixture::instance_element(4, 41);
  hero.name = "hero";

  struct Case {
    const Document* doc;
    Element element;
    std::string want;
  };
  const Document empty = new_document();
  const Case cases[] = {
      {&doc, fixture::shape_element(1), "Shape"},
      {&doc, named_shape, "floor (Shape)"},
      {&doc, group, "Group"},
      {&doc, camera, "Camera"},
      {&doc, fixture::instance_element(2, 40), "Movie clip: Ball"},
      // The first symbol with the id wins.
      {&with_graphic, hero, "hero (Graphic: Hero)"},
      {&doc, fixture::instance_element(2, 99), "Graphic: missing"},
      {&empty, fixture::instance_element(2, 40), "Graphic: missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(element_kind_label(*c.doc, c.element), c.want);
  }
}

TEST(ElementKindLabel, TextIsCutAndMarkedOnlyWhenSomethingIsHidden) {
  const std::string line24 = "abcdefghijklmnopqrstuvwx";
  const std::string line30 = line24 + "yz0123";
  std::string cyrillic30;
  for (int i = 0; i < 30; ++i)
    cyrillic30 += "ж";
  std::string cyrillic24;
  for (int i = 0; i < 24; ++i)
    cyrillic24 += "ж";

  struct Case {
    std::string text;
    std::optional<TextFieldKind> field;
    std::string want;
  };
  const Case cases[] = {
      {"Hello", {}, "Text: Hello"},
      {line30, {}, "Text: " + line24 + "…"},
      {line24, {}, "Text: " + line24},
      {cyrillic30, {}, "Text: " + cyrillic24 + "…"},
      {"first\nsecond", {}, "Text: first…"},
      {line24 + "\r\nmore", {}, "Text: " + line24 + "…"},
      // Blanks and line ends around the text are not hidden text.
      {"  Hi  ", {}, "Text: Hi"},
      {"Hi\r\n", {}, "Text: Hi"},
      {"\u3000\u00a0Hi\u2029", {}, "Text: Hi"},
      {"  \n\t ", {}, "Static text"},
      {"", {}, "Static text"},
      {" ", TextFieldKind::static_text, "Static text"},
      {"", TextFieldKind::dynamic, "Dynamic text"},
      {"\n", TextFieldKind::input, "Input text"},
      {"Score", TextFieldKind::dynamic, "Text: Score"},
  };
  const Document doc = new_document();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(element_kind_label(doc, text_element(c.text, c.field)), c.want);
  }
  Element named = text_element("Title\nSub");
  named.name = "heading";
  EXPECT_EQ(element_kind_label(doc, named), "heading (Text: Title…)");
}

TEST(ColorEffectJson, EveryStyle) {
  struct Case {
    ColorEffect effect;
    std::string json;
  };
  AdvancedEffect identity;
  AdvancedEffect mixed;
  mixed.multipliers = {0.5f, 1.0f / 3.0f, -1, 0};
  mixed.offsets = {1, 0.5f, -0.25f, 1.0f / 255.0f};
  const Case cases[] = {
      {NoColorEffect{}, R"({"style":"none"})"},
      {BrightnessEffect{-0.25f}, R"({"brightness":-25.0,"style":"brightness"})"},
      {BrightnessEffect{1.0f / 3.0f}, R"({"brightness":33.33000183105469,"style":"brightness"})"},
      {TintEffect{0.3f, {0, 0, 1, 1}}, R"({"style":"tint","tint":"#0000ff","tint_amount":30.0})"},
      {TintEffect{1, {0.5f, 2, -1, 0.2f}},
       R"({"style":"tint","tint":"#80ff00","tint_amount":100.0})"},
      {AlphaEffect{0.5f}, R"({"alpha":50.0,"style":"alpha"})"},
      {AlphaEffect{std::numeric_limits<float>::infinity()}, R"({"alpha":null,"style":"alpha"})"},
      {identity,
       R"({"alpha_multiplier":100.0,"alpha_offset":0.0,"blue_multiplier":100.0,"blue_offset":0.0,)"
       R"("green_multiplier":100.0,"green_offset":0.0,"red_multiplier":100.0,"red_offset":0.0,)"
       R"("style":"advanced"})"},
      {mixed,
       R"({"alpha_multiplier":0.0,"alpha_offset":1.0,"blue_multiplier":-100.0,"blue_offset":-63.75,)"
       R"("green_multiplier":33.33000183105469,"green_offset":127.5,"red_multiplier":50.0,)"
       R"("red_offset":255.0,"style":"advanced"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(color_effect_to_json(c.effect).dump(), c.json);
  }
}

TEST(ColorEffectJson, TintColourTakesNoNonFiniteChannel) {
  const Json json =
      color_effect_to_json(TintEffect{0.5f, {std::numeric_limits<float>::quiet_NaN(), 1, 0, 1}});
  EXPECT_EQ(json["tint"], "#00ff00");
}

void set_mtime(const std::filesystem::path& path, std::uint64_t seconds) {
  const std::chrono::sys_seconds when{std::chrono::seconds(seconds)};
  std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(when));
}

TEST(RecoverySessionJson, MembersAndOriginalNewer) {
  testing_files::TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::filesystem::path original = folder / "scene.kestrova";
  std::ofstream(original) << "x";

  RecoveryEntry entry;
  entry.session = "1700000000000-42";
  entry.document = folder / "1700000000000-42.kestrova";
  entry.name = "scene";
  entry.saved_at = 1'700'000'000;
  entry.frames = 48;
  entry.scenes = 2;
  entry.app = "Kestrova 0.3.0";
  entry.bytes = 12345;

  const Json unsaved = recovery_session_json(entry);
  EXPECT_EQ(unsaved.dump(),
            R"({"app":"Kestrova 0.3.0","bytes":12345,"document":")" + entry.document.string() +
                R"(","frames":48,"name":"scene","original":null,"original_newer":false,)"
                R"("saved_at":1700000000,"scenes":2,"session":"1700000000000-42"})");

  entry.original = original;
  struct Case {
    std::int64_t mtime_offset;
    bool newer;
  };
  for (const Case c : {Case{1, true}, Case{0, false}, Case{-5, false}}) {
    SCOPED_TRACE(c.mtime_offset);
    set_mtime(original, static_cast<std::uint64_t>(1'700'000'000 + c.mtime_offset));
    const Json json = recovery_session_json(entry);
    EXPECT_EQ(json["original"], original.string());
    EXPECT_EQ(json["original_newer"], c.newer);
  }

  entry.original = folder / "gone.kestrova";
  EXPECT_EQ(recovery_session_json(entry)["original_newer"], false);
}

TEST(RecoverySessionJson, PathsThatAreNotUtf8AreRepaired) {
  RecoveryEntry entry;
  entry.document = std::filesystem::path(std::string("/tmp/a\xff.kestrova"));
  EXPECT_EQ(recovery_session_json(entry)["document"], "/tmp/a\uFFFD.kestrova");
}

Element filled_shape(Paint fill, Affine transform) {
  Element e = fixture::shape_element(5, transform);
  std::get<Shape>(e.kind).fill = std::move(fill);
  return e;
}

TEST(ElementFillMatrix, PlacesTheFillInTheParent) {
  Document doc = new_document();
  Bitmap bitmap;
  bitmap.id = 70;
  bitmap.width = 100;
  bitmap.height = 50;
  doc.bitmaps.push_back(Shared<Bitmap>::make(std::move(bitmap)));

  // A linear gradient's unit segment (-1, 0)..(1, 0) lands on its start and end.
  LinearGradient linear;
  linear.start = {0, 0};
  linear.end = {100, 0};
  const auto moved =
      element_fill_matrix(doc, filled_shape(Paint{linear}, Affine::translate(10, 20)));
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->apply({-1, 0}), (Vec2{10, 20}));
  EXPECT_EQ(moved->apply({1, 0}), (Vec2{110, 20}));

  // A bitmap's unit square covers its pixels, then the element's scale.
  BitmapFill fill;
  fill.bitmap = 70;
  const auto scaled = element_fill_matrix(doc, filled_shape(Paint{fill}, Affine::scale(2, 2)));
  ASSERT_TRUE(scaled);
  EXPECT_EQ(*scaled, (Affine{{100, 0, 0, 50, 100, 50}}));

  fill.bitmap = 71;
  EXPECT_FALSE(element_fill_matrix(doc, filled_shape(Paint{fill}, {})));
  EXPECT_FALSE(element_fill_matrix(doc, filled_shape(Paint{SolidPaint{}}, {})));
  Element bare = fixture::shape_element(6);
  std::get<Shape>(bare.kind).fill.reset();
  EXPECT_FALSE(element_fill_matrix(doc, bare));
  EXPECT_FALSE(element_fill_matrix(doc, fixture::instance_element(7, 1)));
}

TEST(ElementFillMatrix, ProductInSinglePrecision) {
  // S·P with the gradient matrix P applied first.
  RadialGradient radial;
  radial.center = {5, 6};
  radial.radius = 10;
  const Affine s{{0, 1, -1, 0, 3, 4}};  // a quarter turn, then a move
  const auto m = element_fill_matrix(new_document(), filled_shape(Paint{radial}, s));
  ASSERT_TRUE(m);
  // The unit circle's centre and its point (1, 0) after both maps.
  EXPECT_EQ(m->apply({0, 0}), s.apply({5, 6}));
  EXPECT_EQ(m->apply({1, 0}), s.apply({15, 6}));
}

}  // namespace
}  // namespace kestrova
