#include "engine/format/keyframe_writer.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "doc/document.hpp"
#include "engine/format/document_reader.hpp"
#include "engine/format/document_writer.hpp"
#include "engine/format/keyframe_reader.hpp"
#include "engine/format/path_table.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/format/tests/writer_text.hpp"

namespace kestrova {
namespace {

using testing_text::compact_text;
using testing_text::without_layout;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

std::string keyframe_text(const Keyframe& k) {
  return compact_text([&](DocJsonWriter& w) { write_keyframe(w, k); });
}

Keyframe at(std::uint32_t start, std::uint32_t duration) {
  Keyframe k;
  k.start = start;
  k.duration = duration;
  return k;
}

TEST(KeyframeWriter, ABareKeyframeHasItsFiveAlwaysWrittenKeys) {
  EXPECT_EQ(keyframe_text(at(0, 1)),
            R"({"start":0,"duration":1,"elements":[],"tween":null,"label":""})");
  Keyframe zero = at(4294967295u, 0);
  zero.label = "intro";
  EXPECT_EQ(keyframe_text(zero),
            R"({"start":4294967295,"duration":0,"elements":[],"tween":null,"label":"intro"})");
}

TEST(KeyframeWriter, TweensWriteTheirEaseAndOnlyTheKeysThatAreSet) {
  struct Case {
    Tween tween;
    std::string text;
  };
  const Case cases[] = {
      {Tween{}, R"({"easing":"Linear"})"},
      {Tween{Easing::classic(-50), TweenKind::Shape, false, {}, false},
       R"({"easing":{"Classic":-50.0},"kind":"Shape"})"},
      {Tween{Easing::preset(EasingKind::SineOut),
             TweenKind::Classic,
             true,
             {{TweenGroup::scale, Easing::preset(EasingKind::QuadIn)},
              {TweenGroup::position, Easing::cubic_bezier(0.25f, 0.1f, 0.25f, 1)}},
             true},
       R"({"easing":"SineOut","orient":true,"groups":[["scale","QuadIn"],)"
       R"(["position",{"CubicBezier":[0.25,0.1,0.25,1.0]}]],"keep_area":true})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compact_text([&](DocJsonWriter& w) { write_tween(w, c.tween); }), c.text);
    Keyframe k = at(0, 5);
    k.tween = c.tween;
    EXPECT_EQ(keyframe_text(k),
              R"({"start":0,"duration":5,"elements":[],"tween":)" + c.text + R"(,"label":""})");
  }
}

TEST(KeyframeWriter, FrameSoundsLeaveOutTheirDefaults) {
  struct Case {
    FrameSound sound;
    std::string text;
  };
  const Case cases[] = {
      {{9, SoundSync::event, 1, false, {}}, R"({"sound":9,"sync":"event"})"},
      {{9, SoundSync::stream, 0, false, {}}, R"({"sound":9,"sync":"stream","repeat":0})"},
      {{9, SoundSync::stop, 3, true, {SoundEffectKind::fade_right_to_left, {}}},
       R"({"sound":9,"sync":"stop","repeat":3,"loop":true,"effect":"fade_right_to_left"})"},
      {{9, SoundSync::start, 1, false, {SoundEffectKind::custom, {}}},
       R"({"sound":9,"sync":"start","effect":{"custom":[]}})"},
      {{9, SoundSync::event, 1, false, {SoundEffectKind::custom, {{0.1, 1, 0.5f}, {2.5, 0, 0}}}},
       R"({"sound":9,"sync":"event","effect":{"custom":[{"at":0.1,"left":1.0,"right":0.5},)"
       R"({"at":2.5,"left":0.0,"right":0.0}]}})"},
  };
  for (const Case& c : cases) {
    const std::string text = compact_text([&](DocJsonWriter& w) { write_frame_sound(w, c.sound); });
    EXPECT_EQ(text, c.text);
    Keyframe k = at(0, 1);
    k.sound = c.sound;
    const std::string kf = keyframe_text(k);
    const auto read = read_text("[" + kf + "]", doc_read_keyframes);
    ASSERT_TRUE(read) << kf << ": " << read.error().text();
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ((*read)[0]->sound, c.sound) << c.text;
  }
}

TEST(KeyframeWriter, PoseOffsetsAreWrittenWhenNotZero) {
  struct Case {
    JointAngle joint;
    std::string text;
  };
  const Case cases[] = {
      {{1, 0.5f, 0, 0}, R"({"bone":1,"angle":0.5})"},
      {{2, 1000, 0, 3}, R"({"bone":2,"angle":1000.0,"y":3.0})"},
      {{3, 0, -0.0f, -0.0f}, R"({"bone":3,"angle":0.0})"},
      {{4, kNan, kNan, 2}, R"({"bone":4,"angle":0.0,"x":0.0,"y":2.0})"},
  };
  for (const Case& c : cases) {
    Keyframe k = at(0, 1);
    k.pose = {c.joint};
    EXPECT_EQ(keyframe_text(k),
              R"({"start":0,"duration":1,"elements":[],"tween":null,"label":"","pose":[)" + c.text +
                  "]}");
  }
}

TEST(KeyframeWriter, EveryOptionalKeyTakesItsPlace) {
  Keyframe k = at(10, 2);
  Element cam;
  cam.id = 8;
  cam.kind = Camera{};
  k.elements = {make_shared_record<Element>(cam)};
  Motion m;
  m.target = 8;
  k.motion = m;
  k.hints = {{{1, 2}, {3, 4}}};
  k.label = "a\"b";
  k.sound = FrameSound{5, SoundSync::event, 1, false, {}};
  k.script = FrameScript{std::vector<Action>{StopAction{""}}};
  k.pose = {{6, 0.25f, 0, 0}};
  EXPECT_EQ(keyframe_text(k),
            R"({"start":10,"duration":2,"elements":[{"id":8,"name":"",)"
            R"("transform":{"m":[1.0,0.0,0.0,1.0,0.0,0.0]},"color":{"alpha":1.0,)"
            R"("tint":{"r":1.0,"g":1.0,"b":1.0,"a":1.0},"tint_amount":0.0},"kind":"Camera"}],)"
            R"("tween":null,"motion":{"target":8},)"
            R"("hints":[{"start":{"x":1.0,"y":2.0},"end":{"x":3.0,"y":4.0}}],"label":"a\"b",)"
            R"("sound":{"sound":5,"sync":"event"},"script":{"actions":[{"op":"stop"}]},)"
            R"("pose":[{"bone":6,"angle":0.25}]})");
}

// ---- Whole documents

Shared<Path> square(float side) {
  Path p;
  p.move_to({0, 0});
  p.line_to({side, 0});
  p.line_to({side, side});
  p.close();
  return make_shared_record<Path>(std::move(p));
}

Shared<Element> element(std::uint64_t id, ElementKind kind, ColorEffect color = NoColorEffect{}) {
  Element e;
  e.id = id;
  e.name = "e" + std::to_string(id);
  e.transform = Affine{{1, 0.5f, -0.5f, 1, 3.25f, -7}};
  e.color = color;
  e.kind = std::move(kind);
  return make_shared_record<Element>(std::move(e));
}

Document document_of(std::vector<Shared<Keyframe>> keyframes) {
  Document doc = new_document();
  Layer& layer = layer_make_mut(scene_make_mut(doc.scenes[0]).timeline.layers[0]);
  layer.keyframes = std::move(keyframes);
  doc.next_id = 1000;
  return doc;
}

// Everything the document reader can read back today: cameras, groups and
// symbol instances with every colour effect, blend, pivot and events;
// frame sounds and every kind of frame script.
Document readable_fixture() {
  std::vector<Shared<Keyframe>> keys;
  Keyframe first = at(0, 3);
  first.label = "start";
  first.elements = {
      element(10, Camera{}),
      element(11,
              SymbolInstance{0,
                             LoopMode::SingleFrame,
                             2,
                             BlendMode::multiply,
                             {{InstanceEvent::click,
                               {GotoAndPlayAction{"", std::string("end"), std::nullopt}}}},
                             Vec2{1.5f, -2},
                             {}},
              TintEffect{0.5f, {1, 0, 0, 1}}),
      element(12, new_group_content(13, {element(14, Camera{}, AlphaEffect{0.25f})}),
              BrightnessEffect{-0.3f}),
      element(15, Camera{}, AdvancedEffect{{0.5f, 1, 1, 0.5f}, {0, 0.25f, 0, 0}}),
  };
  first.sound = FrameSound{
      0, SoundSync::stream, 2, true, {SoundEffectKind::custom, {{0, 1, 1}, {1.5, 0.25f, 0.75f}}}};
  first.script = FrameScript{std::vector<Action>{
      StopAction{""}, TraceAction{"hello"}, SetPropertyAction{"", ActionProperty::alpha, 0.5}}};
  keys.push_back(make_shared_record<Keyframe>(std::move(first)));
  Keyframe second = at(3, 2);
  second.script = FrameScript{PluginScript{"org.example.fx", "run"}};
  keys.push_back(make_shared_record<Keyframe>(std::move(second)));
  // Not 0: the repair pass lengthens such a keyframe to 1 on reading.
  Keyframe third = at(5, 1);
  third.script = FrameScript{make_shared_record<SourceScript>(
      SourceScript{ScriptLanguage::actionscript3, "trace(\"hi\");\n"})};
  keys.push_back(make_shared_record<Keyframe>(std::move(third)));
  return document_of(std::move(keys));
}

// The readable fixture plus every element kind and tween the writers know.
Document rich_fixture() {
  Document doc = readable_fixture();
  Layer& layer = layer_make_mut(scene_make_mut(doc.scenes[0]).timeline.layers[0]);

  Shape shape;
  shape.path = square(10);
  shape.fill =
      LinearGradient{{0, 0}, {10, 0}, {{0, {1, 1, 1, 1}}, {1, {0, 0, 0, 1}}}, Spread::repeat, true};
  Stroke stroke;
  stroke.color = {0, 0, 1, 1};
  stroke.width = 2;
  stroke.style.dash = DottedDash{4};
  shape.stroke = stroke;
  auto warp = Shared<Warp>::make();
  warp.make_mut().rest = square(10);
  warp.make_mut().pins = {{1, {0, 0}, {2, 2}}};
  shape.warp = warp;

  TextBlock text;
  text.text = "Hi";
  text.font = "Sans";
  text.outline = square(3);
  text.field = TextField{};
  text.runs = {TextRun{}};
  text.filters = {{DropShadowFilter{}, true}};

  SymbolInstance filtered;
  filtered.symbol = 0;
  filtered.filters = {{BevelFilter{}, false}, {AdjustColorFilter{10, 0, 0, 0}, true}};

  Keyframe tweened = at(5, 10);
  tweened.elements = {element(20, shape),
                      element(21, make_shared_record<TextBlock>(std::move(text))),
                      element(22, filtered, AlphaEffect{1})};
  tweened.tween = Tween{Easing::preset(EasingKind::BounceOut),
                        TweenKind::Shape,
                        false,
                        {{TweenGroup::color, Easing::classic(25)}},
                        false};
  tweened.hints = {{{0, 0}, {10, 10}}};
  Motion motion;
  motion.target = 20;
  motion.tracks = {Track{PropertyId::filter(0, FilterField::strength), {{Easing{}, 0, 1}}},
                   Track{PropertyId::element(ElementProperty::rotation),
                         {{Easing::preset(EasingKind::QuadOut), 0, 0}, {Easing{}, 9, 90}}}};
  motion.pins = {{3, 1}};
  tweened.motion = motion;
  tweened.pose = {{1, 0.5f, 0, -0.0f}};
  layer.keyframes[2] = make_shared_record<Keyframe>(std::move(tweened));
  return doc;
}

TEST(KeyframeWriter, PrettyWithoutItsLayoutIsTheCompactText) {
  const Document doc = rich_fixture();
  const auto compact = write_document_json_as(doc, JsonLayout::compact);
  const auto pretty = write_document_json_as(doc, JsonLayout::pretty);
  ASSERT_TRUE(compact) << compact.error();
  ASSERT_TRUE(pretty) << pretty.error();
  EXPECT_EQ(without_layout(*pretty), *compact);
  // The warp's rest path comes before its shape's own, then the text outline.
  EXPECT_NE(compact->find(R"("paths":["M0 0L10 0L10 10Z","M0 0L10 0L10 10Z","M0 0L3 0L3 3Z"])"),
            std::string::npos)
      << compact->substr(0, 200);
  for (const char* key :
       {R"("Shape":{"path":1,)", R"("warp":{"rest":0,)", R"("outline":2,)", R"("kind":"Shape")",
        R"("filter_tracks":)", R"("hints":)", R"("style":"alpha")", R"("enabled":false)"})
    EXPECT_NE(compact->find(key), std::string::npos) << key;
}

TEST(KeyframeWriter, WriteReadWriteGivesTheSameBytesInBothLayouts) {
  testing_text::expect_write_read_write(readable_fixture());
}

}  // namespace
}  // namespace kestrova
