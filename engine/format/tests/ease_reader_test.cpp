#include "engine/format/ease_reader.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "doc/ease_points.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/format/tween_reader.hpp"

namespace kestrova {
namespace {

std::string fault(std::string_view text) {
  const auto r = read_text(text, doc_read_easing);
  return r ? "ok" : r.error().message;
}

Easing ease_of(std::string_view text) {
  const auto r = read_text(text, doc_read_easing);
  EXPECT_TRUE(r) << text << ": " << (r ? "" : r.error().text());
  return r ? *r : Easing{};
}

const std::string kAllNames =
    "expected one of `Linear`, `QuadIn`, `QuadOut`, `QuadInOut`, `CubicIn`, `CubicOut`, "
    "`CubicInOut`, `Classic`, `CubicBezier`, `QuartIn`, `QuartOut`, `QuartInOut`, `QuintIn`, "
    "`QuintOut`, `QuintInOut`, `SineIn`, `SineOut`, `SineInOut`, `BackIn`, `BackOut`, "
    "`BackInOut`, `CircIn`, `CircOut`, `CircInOut`, `BounceIn`, `BounceOut`, `BounceInOut`, "
    "`ElasticIn`, `ElasticOut`, `ElasticInOut`, `Custom`, `Sampled`";

TEST(EaseReader, PresetsClassicAndBezier) {
  struct Case {
    std::string_view text;
    Easing want;
  };
  const Case cases[] = {
      {R"("BackOut")", Easing::preset(EasingKind::BackOut)},
      {R"({"BackOut": null})", Easing::preset(EasingKind::BackOut)},
      {R"({"Linear": null})", Easing::preset(EasingKind::Linear)},
      {R"("ElasticInOut")", Easing::preset(EasingKind::ElasticInOut)},
      {R"({"Classic": -250})", Easing::classic(-250)},
      {R"({"CubicBezier": [0.42, 0, 0.58, 1]})", Easing::cubic_bezier(0.42f, 0, 0.58f, 1)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ease_of(c.text), c.want) << c.text;
}

TEST(EaseReader, Faults) {
  struct Case {
    std::string_view text;
    std::string want;
  };
  const Case cases[] = {
      {R"("backout")", "unknown variant `backout`, " + kAllNames},
      {R"({"BackOut": 1})", "invalid type: integer `1`, expected unit"},
      {R"("Classic")", "invalid type: unit variant, expected newtype variant"},
      {R"("Custom")", "invalid type: unit variant, expected newtype variant"},
      {R"("Sampled")", "invalid type: unit variant, expected newtype variant"},
      {R"("CubicBezier")", "invalid type: unit variant, expected tuple variant"},
      {R"({"Classic": null})", "invalid type: null, expected f32"},
      {R"({"CubicBezier": [0.42, 0, 0.58]})",
       "invalid length 3, expected tuple variant Easing::CubicBezier with 4 elements"},
      {R"({"CubicBezier": [0.42, 0, 0.58, 1, 2]})", "trailing characters"},
      {R"({"CubicBezier": {}})", "invalid type: map, expected tuple variant Easing::CubicBezier"},
      {R"({"Custom": 1})", "invalid type: integer `1`, expected struct CustomEaseFile"},
      {R"({"Sampled": "x"})", "invalid type: string \"x\", expected struct SampledEaseFile"},
      {R"({"Custom": {"points": [{"in": [0, 0]}]}})", "missing field `at`"},
      {R"({"Custom": {"points": [[]]}})",
       "invalid length 0, expected struct EasePoint with 4 elements"},
      {R"({"Sampled": {"values": [0, "x"]}})", "invalid type: string \"x\", expected f32"},
      {R"({"Linear": null, "QuadIn": null})", "expected value"},
      {"{}", "expected value"},
      {"null", "expected value"},
      {"7", "expected value"},
      {"[]", "expected value"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fault(c.text), c.want) << c.text;
}

TEST(EaseReader, CustomCurvesAreMadeWellFormed) {
  for (std::string_view text :
       {R"({"Custom": {}})", R"({"Custom": []})", R"({"Custom": {"points": []}})",
        R"({"Custom": {"points": [{"at": [0.5, 0.2]}]}})"}) {
    const Easing e = ease_of(text);
    ASSERT_EQ(e.kind, EasingKind::Custom) << text;
    ASSERT_TRUE(e.points);
    EXPECT_EQ(*e.points, default_ease_points()) << text;
  }
  // Out of order and out of range: ordered and held, as the curve's repair
  // gives them.
  const std::vector<EasePoint> read = {
      {{1, 1}, {}, {}, false}, {{0.5f, 30}, {}, {}, true}, {{0, 0}, {}, {}, false}};
  const Easing e = ease_of(R"({"Custom": [[{"at": [1, 1]}, [[0.5, 30], [0, 0], [0, 0], true],
                                          {"at": {"x": 0, "y": 0}}]]})");
  ASSERT_TRUE(e.points);
  EXPECT_EQ(*e.points, ease_points_sanitized(read));
  EXPECT_EQ(e.points->size(), 3u);
}

TEST(EaseReader, SampledEasesAreCleaned) {
  const Easing e = ease_of(R"({"Sampled": {"values": [0, 0.3, 1]}})");
  ASSERT_EQ(e.kind, EasingKind::Sampled);
  ASSERT_TRUE(e.sampled);
  EXPECT_EQ(e.sampled->name, "Plug-in ease");
  EXPECT_EQ(e.sampled->plugin, "");
  EXPECT_EQ(e.sampled->values, (std::vector<float>{0, 0.3f, 1}));

  const Easing a = ease_of(R"({"Sampled": ["My ease", "p", "e", [0, 1]]})");
  ASSERT_TRUE(a.sampled);
  EXPECT_EQ(a.sampled->name, "My ease");
  EXPECT_EQ(a.sampled->plugin, "p");
  EXPECT_EQ(a.sampled->ease, "e");
  EXPECT_EQ(a.sampled->values, (std::vector<float>{0, 1}));
}

TEST(EaseReader, SavedEasesAndGroups) {
  const auto saved = read_text(
      R"([{"name": "Soft", "ease": "SineOut"}, ["Soft", {"Classic": 50}]])", doc_read_saved_ease);
  ASSERT_TRUE(saved) << saved.error().text();
  EXPECT_EQ(*saved, (std::vector<SavedEase>{{"Soft", Easing::preset(EasingKind::SineOut)},
                                            {"Soft", Easing::classic(50)}}));
  struct Case {
    std::string_view text;
    std::string want;
  };
  const Case cases[] = {
      {R"([{"ease": "Linear"}])", "missing field `name`"},
      {R"([{"name": "a"}])", "missing field `ease`"},
      {"[[]]", "invalid length 0, expected struct SavedEase with 2 elements"},
      {R"([["a"]])", "invalid length 1, expected struct SavedEase with 2 elements"},
      {"null", "invalid type: null, expected a sequence"},
  };
  for (const Case& c : cases) {
    const auto r = read_text(c.text, doc_read_saved_ease);
    EXPECT_EQ(r ? "ok" : r.error().message, c.want) << c.text;
  }

  const auto groups =
      read_text(R"([["scale", "SineOut"], ["position", {"Classic": 50}]])", doc_read_tween_groups);
  ASSERT_TRUE(groups) << groups.error().text();
  ASSERT_EQ(groups->size(), 2u);
  EXPECT_EQ((*groups)[0].first, TweenGroup::scale);
  EXPECT_EQ((*groups)[1].second, Easing::classic(50));
}

TEST(EaseReader, PointFromACommandValue) {
  const auto p = doc_read_vec2_value(Json::parse(R"({"y": 0.4, "x": 0.3, "z": 1})"));
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, (Vec2{0.3f, 0.4f}));
  EXPECT_EQ(*doc_read_vec2_value(Json::parse("[1, 2]")), (Vec2{1, 2}));
  struct Case {
    std::string_view json;
    std::string want;
  };
  const Case cases[] = {
      {R"({"x": 0.3})", "missing field `y`"},
      {"[0.3]", "invalid length 1, expected struct Vec2 with 2 elements"},
      {"[0.3, 0.4, 0.5]", "invalid length 3, expected fewer elements in array"},
      {R"("x")", "invalid type: string \"x\", expected struct Vec2"},
      {R"({"x": "1", "y": 0})", "invalid type: string \"1\", expected f32"},
  };
  for (const Case& c : cases) {
    const auto r = doc_read_vec2_value(Json::parse(c.json));
    ASSERT_FALSE(r) << c.json;
    EXPECT_EQ(r.error().message, c.want) << c.json;
    EXPECT_EQ(r.error().position, std::nullopt);
  }
}

}  // namespace
}  // namespace kestrova
