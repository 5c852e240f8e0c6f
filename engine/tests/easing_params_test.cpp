#include "engine/session/easing_params.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "doc/custom_ease.hpp"
#include "doc/document.hpp"
#include "engine/session/engine.hpp"

namespace kestrova {
namespace {

const std::string kGeneral =
    R"(param 'ease' must be an easing name, {"classic": n}, {"bezier": [x1, y1, x2, y2]}, )"
    R"({"custom": …}, {"saved": name} or {"plugin": id, "ease": id})";
const std::string kPreset =
    "param 'ease' must be a preset name: Linear, Smooth, or a family (Quad, Cubic, Quart, Quint, "
    "Sine, Back, Circ, Bounce, Elastic) with In, Out or InOut, e.g. BackOut";
const std::string kClassic = R"(param 'ease' must be {"classic": -100..100})";
const std::string kCustom =
    R"(param 'ease' must be {"custom": {"points": [{"at": {"x", "y"}, "in": {..}, "out": {..}, )"
    R"("smooth"}, ..]}} or {"custom": [[x, y], ..]} (3n + 1 points))";
const std::string kSampled =
    R"(param 'ease' must be {"sampled": {"name", "plugin", "ease", "values": [0, …, 1]}} (as )"
    R"(ease.info gives a plug-in's ease))";
const std::string kSaved = R"(param 'ease' must be {"saved": name})";
const std::string kPlugin =
    R"(param 'ease' must be {"plugin": an ease plug-in's id, "ease": one of its eases (see )"
    R"(ease.list)})";

Json with_ease(const std::string& text) {
  return Json::parse(R"({"ease": )" + text + "}");
}

// `count` copies of `item` as a JSON list text.
std::string repeated(const std::string& item, std::size_t count) {
  std::string out = "[";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += ",";
    out += item;
  }
  return out + "]";
}

Engine session_with_eases(const std::vector<SavedEase>& eases) {
  Engine engine = engine_new(new_document());
  engine.document.eases = Shared<std::vector<SavedEase>>::make(eases);
  return engine;
}

std::vector<EasePluginInfo> two_ease_plugin() {
  EasePluginInfo plugin;
  plugin.id = "springs";
  plugin.name = "Spring Pack";
  plugin.is_ease = true;
  plugin.eases = {{"a", "Soft Bounce", {0.2f, 0.5f, 0.9f}}, {"b", "Hard", {0, 1}}};
  EasePluginInfo tool;
  tool.id = "tool";
  tool.name = "Tool";
  return {plugin, tool};
}

TEST(EasingParams, NotGivenIsNone) {
  for (const char* text : {R"({})", R"({"ease": null})", R"(7)", R"("ease")"}) {
    SCOPED_TRACE(text);
    const auto ease = param_easing(Json::parse(text), "ease");
    ASSERT_TRUE(ease.has_value());
    EXPECT_FALSE(ease->has_value());
  }
}

TEST(EasingParams, ReadsEveryWellFormedForm) {
  struct Case {
    std::string value;
    Easing want;
  };
  const Case cases[] = {
      {R"("Back Out")", Easing::preset(EasingKind::BackOut)},
      {R"("back-out")", Easing::preset(EasingKind::BackOut)},
      {R"("BACK_OUT")", Easing::preset(EasingKind::BackOut)},
      {R"("backout")", Easing::preset(EasingKind::BackOut)},
      {R"("Ease In")", Easing::preset(EasingKind::QuadIn)},
      {R"("no ease")", Easing::preset(EasingKind::Linear)},
      {R"("QuadInOut")", Easing::preset(EasingKind::QuadInOut)},
      {R"("smooth")", Easing::cubic_bezier(0.25f, 0.1f, 0.25f, 1)},
      {R"({"classic": 250})", Easing::classic(100)},
      {R"({"classic": -1e300})", Easing::classic(-100)},
      {R"({"classic": 33.3})", Easing::classic(33.3f)},
      {R"({"bezier": [0.4, 2, 0.6, -9]})", Easing::cubic_bezier(0.4f, 2, 0.6f, -5)},
      {R"({"bezier": [-1, 0, 7, 0]})", Easing::cubic_bezier(0, 0, 1, 0)},
      // The first member present decides.
      {R"({"classic": 10, "bezier": [0, 0, 1, 1]})", Easing::classic(10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const auto ease = param_easing(with_ease(c.value), "ease");
    ASSERT_TRUE(ease.has_value()) << command_error_text(ease.error());
    ASSERT_TRUE(ease->has_value());
    EXPECT_EQ(**ease, c.want);
  }
}

TEST(EasingParams, MalformedFormsGiveTheirOwnMessage) {
  struct Case {
    std::string value;
    std::string error;
  };
  const std::string point = R"([[0, 0]])";
  const Case cases[] = {
      {R"("Classic 50")", kPreset},
      {R"("")", kPreset},
      {R"({"classic": "50"})", kClassic},
      {R"({"classic": null})", kClassic},
      {R"({"bezier": [0.1, 0.2, 0.3]})", kGeneral},
      {R"({"bezier": [0.1, 0.2, 0.3, "x"]})", kGeneral},
      {R"({"bezier": "ease"})", kGeneral},
      {R"({})", kGeneral},
      {R"({"linear": true})", kGeneral},
      {"5", kGeneral},
      {"true", kGeneral},
      {"[0.1, 0.2, 0.3, 0.4]", kGeneral},
      {R"({"custom": []})", kCustom},
      {R"({"custom": [[0, 0], [0.3, 0], [1, 1]]})", kCustom},
      {R"({"custom": [[0, 0], [0.3, 0], [0.6, 1], [1, 1], [1, 1]]})", kCustom},
      {R"({"custom": [[0, 0], [0.3, 0], [0.7, 1], [1]]})", kCustom},
      {R"({"custom": [[0, 0], [0.3, 0], [0.7, 1], [1, 1, 1]]})", kCustom},
      {R"({"custom": [[0, 0], [0.3, 0], [0.7, 1], {"x": 1, "y": 1}]})", kCustom},
      {R"({"custom": "smooth"})", kCustom},
      {R"({"custom": {}})", kCustom},
      {R"({"custom": {"points": {}}})", kCustom},
      {R"({"custom": {"points": [{"in": [0, 0]}]}})", kCustom},
      {R"({"custom": {"points": [{"at": [0]}]}})", kCustom},
      {R"({"custom": {"points": [{"at": {"x": 0}}]}})", kCustom},
      {R"({"custom": {"points": [{"at": [0, 0], "smooth": 1}]}})", kCustom},
      {R"({"custom": {"points": [{"at": [0, 0], "in": "left"}]}})", kCustom},
      {R"({"custom": {"points": [[]]}})", kCustom},
      {R"({"custom": {"points": [[[0, 0], [0, 0], [0, 0], false, 1]]}})", kCustom},
      {R"({"custom": {"points": [5]}})", kCustom},
      {R"({"custom": {"points": )" + repeated(point, kMaxEaseParamPoints + 1) + "}}", kCustom},
      {R"({"custom": )" + repeated("[0.5, 0.5]", kMaxEaseParamPairs + 1) + "}", kCustom},
      {R"({"sampled": 1})", kSampled},
      {R"({"sampled": {}})", kSampled},
      {R"({"sampled": {"values": "0,1"}})", kSampled},
      {R"({"sampled": {"values": [0, null, 1]}})", kSampled},
      {R"({"sampled": {"values": )" + repeated("0.5", kMaxEaseParamSamples + 1) + "}}", kSampled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.substr(0, 80));
    const auto ease = param_easing(with_ease(c.value), "ease");
    ASSERT_FALSE(ease.has_value());
    EXPECT_EQ(ease.error().kind(), CommandError::Kind::BadParam);
    EXPECT_EQ(command_error_text(ease.error()), c.error);
  }
}

TEST(EasingParams, SavedAndPluginFormsAreCheckedBeforeTheOthers) {
  const Engine engine = session_with_eases({});
  const auto plugins = two_ease_plugin();
  struct Case {
    std::string value;
    std::string error;
  };
  const Case cases[] = {
      {R"({"saved": 3, "plugin": "springs", "ease": "a"})", kSaved},
      {R"({"saved": null, "classic": 5})", kSaved},
      {R"({"plugin": "springs", "ease": 1})", kPlugin},
      {R"({"plugin": "springs"})", kPlugin},
      {R"({"plugin": 1, "ease": "a"})", kPlugin},
      // Without saved or plugin the other forms are read as usual.
      {R"({"classic": "x"})", kClassic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const auto ease = resolve_easing_param(engine, with_ease(c.value), "ease", plugins);
    ASSERT_FALSE(ease.has_value());
    EXPECT_EQ(ease.error().kind(), CommandError::Kind::BadParam);
    EXPECT_EQ(command_error_text(ease.error()), c.error);
  }
}

TEST(EasingParams, BezierFallsThroughToLaterForms) {
  const auto ease =
      param_easing(with_ease(R"({"bezier": [1, 2, 3], "sampled": {"values": [0, 1]}})"), "ease");
  ASSERT_TRUE(ease.has_value());
  ASSERT_TRUE(ease->has_value());
  EXPECT_EQ((*ease)->kind, EasingKind::Sampled);
  EXPECT_EQ((*ease)->sampled->values, (std::vector<float>{0, 1}));
  EXPECT_EQ((*ease)->sampled->name, kDefaultPluginEaseName);
}

TEST(EasingParams, CustomListOfPairsGivesAnchorsWithRelativeHandles) {
  const auto ease =
      param_easing(with_ease(R"({"custom": [[0, 0], [0.3, 0], [0.7, 1], [1, 1]]})"), "ease");
  ASSERT_TRUE(ease.has_value() && ease->has_value());
  ASSERT_EQ((*ease)->kind, EasingKind::Custom);
  const std::vector<EasePoint>& points = *(*ease)->points;
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].at, (Vec2{0, 0}));
  EXPECT_EQ(points[0].in, (Vec2{0, 0}));
  EXPECT_EQ(points[0].out, (Vec2{0.3f, 0}));
  EXPECT_EQ(points[1].at, (Vec2{1, 1}));
  EXPECT_EQ(points[1].in, (Vec2{0.7f - 1.0f, 0}));
  EXPECT_EQ(points[1].out, (Vec2{0, 0}));
  EXPECT_FALSE(points[0].smooth);
  EXPECT_FALSE(points[1].smooth);
}

TEST(EasingParams, CustomPointsInBothWritings) {
  // One point as an array, one as an object: zero handles, neither smooth.
  const auto ease = param_easing(
      with_ease(R"({"custom": {"points": [[[0, 0]], {"at": {"x": 1, "y": 1}, "note": 1}]}})"),
      "ease");
  ASSERT_TRUE(ease.has_value() && ease->has_value());
  const std::vector<EasePoint>& points = *(*ease)->points;
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0], (EasePoint{{0, 0}, {0, 0}, {0, 0}, false}));
  EXPECT_EQ(points[1], (EasePoint{{1, 1}, {0, 0}, {0, 0}, false}));

  // A single point is not a curve: the straight default stands in.
  const auto single = param_easing(with_ease(R"({"custom": {"points": [[[0.5, 0.5]]]}})"), "ease");
  ASSERT_TRUE(single.has_value() && single->has_value());
  const std::vector<EasePoint>& line = *(*single)->points;
  ASSERT_EQ(line.size(), 2u);
  EXPECT_EQ(line[0].at, (Vec2{0, 0}));
  EXPECT_EQ(line[1].at, (Vec2{1, 1}));
}

TEST(EasingParams, SavedEaseByName) {
  const Easing bounce = Easing::preset(EasingKind::BounceOut);
  const Engine engine = session_with_eases({{"Pop", Easing::classic(5)}, {"Bounce", bounce}});
  const auto found = resolve_easing_param(engine, with_ease(R"({"saved": "  bounce "})"), "ease");
  ASSERT_TRUE(found.has_value() && found->has_value());
  EXPECT_EQ(**found, bounce);

  const auto missing = saved_ease_by_name(engine.document, " Wobble");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().kind(), CommandError::Kind::Failed);
  EXPECT_EQ(command_error_text(missing.error()),
            "no ease is saved as ' Wobble' (saved: Pop, Bounce)");

  const Engine empty = session_with_eases({});
  const auto none = saved_ease_by_name(empty.document, "Bounce");
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(command_error_text(none.error()),
            "no ease is saved as 'Bounce' (save one with ease.save)");

  std::vector<SavedEase> many;
  std::string first20;
  for (int i = 1; i <= 25; ++i) {
    many.push_back({"E" + std::to_string(i), Easing::classic(0)});
    if (i <= 20) first20 += (i > 1 ? ", E" : "E") + std::to_string(i);
  }
  const Engine crowded = session_with_eases(many);
  const auto listed = saved_ease_by_name(crowded.document, "x");
  ASSERT_FALSE(listed.has_value());
  EXPECT_EQ(command_error_text(listed.error()), "no ease is saved as 'x' (saved: " + first20 + ")");
}

TEST(EasingParams, SavedEaseSharesItsCurve) {
  const Easing custom = Easing::custom(Shared<std::vector<EasePoint>>::make(
      std::vector<EasePoint>{{{0, 0}, {}, {}, false}, {{1, 1}, {}, {}, false}}));
  const Engine engine = session_with_eases({{"Mine", custom}});
  const auto found = saved_ease_by_name(engine.document, "MINE");
  ASSERT_TRUE(found.has_value());
  EXPECT_TRUE(found->points.same(custom.points));
}

TEST(EasingParams, PluginEases) {
  const Engine engine = engine_new(new_document());
  const auto plugins = two_ease_plugin();

  const auto by_name = resolve_easing_param(
      engine, with_ease(R"({"plugin": "springs", "ease": " soft BOUNCE"})"), "ease", plugins);
  ASSERT_TRUE(by_name.has_value() && by_name->has_value());
  const SampledEase& s = *(*by_name)->sampled;
  EXPECT_EQ(s.name, "Soft Bounce");
  EXPECT_EQ(s.plugin, "springs");
  EXPECT_EQ(s.ease, "a");
  // The samples are made a curve: first 0, last 1.
  EXPECT_EQ(s.values, (std::vector<float>{0, 0.5f, 1}));

  const auto by_id = resolve_plugin_ease(plugins, "springs", "b");
  ASSERT_TRUE(by_id.has_value());
  EXPECT_EQ(by_id->sampled->ease, "b");

  struct Case {
    std::string plugin;
    std::string ease;
    std::string error;
  };
  const Case cases[] = {
      {"springs", "c", "Spring Pack has no ease 'c' (it has a, b)"},
      {"springs", " A", "Spring Pack has no ease ' A' (it has a, b)"},
      {"Springs", "a", "no ease plug-in “Springs” is installed (see ease.list)"},
      {"tool", "a", "no ease plug-in “tool” is installed (see ease.list)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plugin + "/" + c.ease);
    const auto ease = resolve_plugin_ease(plugins, c.plugin, c.ease);
    ASSERT_FALSE(ease.has_value());
    EXPECT_EQ(ease.error().kind(), CommandError::Kind::Failed);
    EXPECT_EQ(command_error_text(ease.error()), c.error);
  }
  // No plug-ins loaded at all.
  const auto none =
      resolve_easing_param(engine, with_ease(R"({"plugin": "springs", "ease": "a"})"), "ease");
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(command_error_text(none.error()),
            "no ease plug-in “springs” is installed (see ease.list)");
}

TEST(EasingParams, WritesTheCommandForm) {
  struct Case {
    Easing ease;
    std::string json;
  };
  const Case cases[] = {
      {Easing::preset(EasingKind::QuadInOut), R"("QuadInOut")"},
      {Easing::preset(EasingKind::Linear), R"("Linear")"},
      {Easing::preset(EasingKind::ElasticInOut), R"("ElasticInOut")"},
      {Easing::classic(50), R"({"classic":50.0})"},
      {Easing::classic(0.1f), R"({"classic":0.10000000149011612})"},
      {Easing::cubic_bezier(0.25f, 0, 1, 0.5f), R"({"bezier":[0.25,0.0,1.0,0.5]})"},
      {Easing::custom(Shared<std::vector<EasePoint>>::make(std::vector<EasePoint>{
           {{0, 0}, {}, {0.5f, 0}, false}, {{1, 1}, {-0.25f, 0}, {}, true}})),
       R"({"custom":{"points":[{"at":{"x":0.0,"y":0.0},"in":{"x":0.0,"y":0.0},)"
       R"("out":{"x":0.5,"y":0.0},"smooth":false},{"at":{"x":1.0,"y":1.0},)"
       R"("in":{"x":-0.25,"y":0.0},"out":{"x":0.0,"y":0.0},"smooth":true}]}})"},
      {Easing::from_samples(Shared<SampledEase>::make(SampledEase{"Wave", "p", "w", {0, 0.5f, 1}})),
       R"({"sampled":{"ease":"w","name":"Wave","plugin":"p","values":[0.0,0.5,1.0]}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(easing_to_json(c.ease).dump(), c.json);
  }
}

TEST(EasingParams, WhatIsWrittenReadsBackEqual) {
  const Engine engine = engine_new(new_document());
  std::vector<Easing> eases;
  for (int k = 0; k < kEasingKindCount; ++k) {
    const auto kind = static_cast<EasingKind>(k);
    if (kind == EasingKind::Classic || kind == EasingKind::CubicBezier ||
        kind == EasingKind::Custom || kind == EasingKind::Sampled) {
      continue;
    }
    eases.push_back(Easing::preset(kind));
  }
  eases.push_back(Easing::classic(-37.5f));
  eases.push_back(Easing::classic(1.0f / 3.0f));
  eases.push_back(Easing::cubic_bezier(0.1f, -4.9f, 0.7f, 5));
  eases.push_back(Easing::custom(Shared<std::vector<EasePoint>>::make(
      std::vector<EasePoint>{{{0, 0}, {}, {0.2f, 0.1f}, false},
                             {{0.4f, 0.7f}, {-0.1f, -0.1f}, {0.1f, 0.1f}, true},
                             {{1, 1}, {-0.3f, 0}, {}, false}})));
  eases.push_back(Easing::from_samples(Shared<SampledEase>::make(
      plugin_ease_curve("Springy", "pack", "s1", std::vector<float>{0, 1.25f, 0.8f, 1}))));
  for (const Easing& ease : eases) {
    const Json params = {{"ease", easing_to_json(ease)}};
    SCOPED_TRACE(params.dump());
    const auto read = resolve_easing_param(engine, params, "ease");
    ASSERT_TRUE(read.has_value()) << command_error_text(read.error());
    ASSERT_TRUE(read->has_value());
    EXPECT_EQ(**read, ease);
  }
}

}  // namespace
}  // namespace kestrova
