#include "engine/session/params.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "doc/width_profile.hpp"

namespace kestrova {
namespace {

// Parameters as they arrive over the wire, so the number kinds are the
// parser's: 3 unsigned, -1 signed, 3.0 floating.
Json map_with(const std::string& value_text) {
  return Json::parse(R"({"x": )" + value_text + "}");
}

template <class T>
std::string error_of(const CommandExpected<T>& result) {
  if (result.has_value()) return "(no error)";
  EXPECT_EQ(result.error().kind(), CommandError::Kind::BadParam);
  return command_error_text(result.error());
}

const std::string kNoError;

template <class T>
bool not_given(const CommandExpected<std::optional<T>>& result) {
  return result.has_value() && !result->has_value();
}

TEST(ParamReaders, RealNumbers) {
  struct Case {
    std::string value;
    std::optional<float> want;
    std::string error;
  };
  const Case cases[] = {
      {"1e7", 10'000'000.0f, kNoError},
      {"-10000000", -10'000'000.0f, kNoError},
      {"0.1", 0.1f, kNoError},
      {"3", 3.0f, kNoError},
      {"-0", 0.0f, kNoError},
      {"10000000.5", {}, "param 'x' must be a finite number within ±10,000,000"},
      {"-1e8", {}, "param 'x' must be a finite number within ±10,000,000"},
      {"18446744073709551615", {}, "param 'x' must be a finite number within ±10,000,000"},
      {"\"5\"", {}, "param 'x' must be a number"},
      {"true", {}, "param 'x' must be a number"},
      {"[1]", {}, "param 'x' must be a number"},
      {"{}", {}, "param 'x' must be a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const Json params = map_with(c.value);
    const auto got = param_f32(params, "x");
    const auto required = require_f32(params, "x");
    if (!c.error.empty()) {
      EXPECT_EQ(error_of(got), c.error);
      EXPECT_EQ(error_of(required), c.error);
      continue;
    }
    ASSERT_TRUE(got.has_value() && got->has_value()) << error_of(got);
    EXPECT_EQ(**got, *c.want);
    ASSERT_TRUE(required.has_value());
    EXPECT_EQ(*required, *c.want);
  }
}

TEST(ParamReaders, NonFiniteNumbersBuiltInCodeAreRefused) {
  for (double v : {std::nan(""), std::numeric_limits<double>::infinity()}) {
    const Json params = {{"x", v}};
    EXPECT_EQ(error_of(param_f32(params, "x")),
              "param 'x' must be a finite number within ±10,000,000");
  }
}

TEST(ParamReaders, Integers) {
  struct Case {
    std::string value;
    std::optional<std::uint64_t> want_u32;  // none: refused with u32_error
    std::string u32_error;
    std::optional<std::uint64_t> want_index;  // none: refused as not an integer
  };
  const std::string not_int = "param 'x' must be a non-negative integer";
  const std::string too_big = "param 'x' must be an integer below 4,294,967,296";
  const Case cases[] = {
      {"0", 0, kNoError, 0},
      {"4294967295", 4294967295u, kNoError, 4294967295u},
      {"4294967296", {}, too_big, 4294967296u},
      {"18446744073709551615", {}, too_big, 18446744073709551615u},
      {"3.0", {}, not_int, {}},
      {"1e2", {}, not_int, {}},
      {"-1", {}, not_int, {}},
      {"18446744073709551616", {}, not_int, {}},
      {"\"3\"", {}, not_int, {}},
      {"true", {}, not_int, {}},
      {"[3]", {}, not_int, {}},
      {"{}", {}, not_int, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const Json params = map_with(c.value);
    const auto u32 = param_u32(params, "x");
    if (c.want_u32) {
      ASSERT_TRUE(u32.has_value() && u32->has_value()) << error_of(u32);
      EXPECT_EQ(**u32, *c.want_u32);
    } else {
      EXPECT_EQ(error_of(u32), c.u32_error);
    }
    const auto index = param_index(params, "x");
    if (c.want_index) {
      ASSERT_TRUE(index.has_value() && index->has_value()) << error_of(index);
      EXPECT_EQ(**index, *c.want_index);
    } else {
      EXPECT_EQ(error_of(index), not_int);
    }
  }
}

TEST(ParamReaders, IntegersBuiltInCodeAsSignedValues) {
  // Handlers and panels build maps from C++ ints, which are stored signed.
  const Json params = {{"frame", 3}, {"back", -2}};
  ASSERT_TRUE(param_u32(params, "frame").has_value());
  EXPECT_EQ(*param_u32(params, "frame").value(), 3u);
  EXPECT_EQ(error_of(param_index(params, "back")), "param 'back' must be a non-negative integer");
}

TEST(ParamReaders, StringsAndBools) {
  const Json params = Json::parse(R"({"s": "abc", "n": 5, "b": false, "one": 1, "t": "true"})");
  const auto s = param_string(params, "s");
  ASSERT_TRUE(s.has_value() && s->has_value());
  EXPECT_EQ(**s, "abc");
  // Borrowed from the map, never copied.
  EXPECT_EQ((*s)->data(), params["s"].get_ref<const std::string&>().data());
  EXPECT_EQ(require_string(params, "s").value(), "abc");
  EXPECT_EQ(error_of(param_string(params, "n")), "param 'n' must be a string");
  EXPECT_EQ(error_of(require_string(params, "n")), "param 'n' must be a string");

  ASSERT_TRUE(param_bool(params, "b").has_value());
  EXPECT_EQ(param_bool(params, "b").value(), std::optional<bool>(false));
  EXPECT_EQ(error_of(param_bool(params, "one")), "param 'one' must be true or false");
  EXPECT_EQ(error_of(param_bool(params, "t")), "param 't' must be true or false");
}

TEST(ParamReaders, MissingNullAndNonObjectMapsAreNotGiven) {
  const char* maps[] = {"{}", R"({"x": null})", "null", "[1, 2]", "5", "\"x\"", R"({"X": 1})"};
  for (const char* text : maps) {
    SCOPED_TRACE(text);
    const Json params = Json::parse(text);
    EXPECT_TRUE(not_given(param_f32(params, "x")));
    EXPECT_TRUE(not_given(param_u32(params, "x")));
    EXPECT_TRUE(not_given(param_index(params, "x")));
    EXPECT_TRUE(not_given(param_string(params, "x")));
    EXPECT_TRUE(not_given(param_bool(params, "x")));
    EXPECT_TRUE(not_given(param_color(params, "x")));
    EXPECT_TRUE(not_given(param_id_list(params, "x")));
    EXPECT_TRUE(not_given(param_width_profile(params, "x")));
    EXPECT_TRUE(not_given(param_stroke_style(params, StrokeStyle{}, 1)));
    EXPECT_EQ(error_of(require_string(params, "x")), "param 'x' must be given (a string)");
    EXPECT_EQ(error_of(require_f32(params, "x")), "param 'x' must be given (a number)");
  }
}

TEST(ParamReaders, Colours) {
  struct Case {
    std::string value;
    std::optional<Rgba> want;
    std::string error;
  };
  const std::string bad = "param 'x' must be a colour like \"#ff8800\"";
  const Case cases[] = {
      {R"(" ff8800 ")", Rgba{1, 136 / 255.0f, 0, 1}, kNoError},
      {R"("#FF880080")", Rgba{1, 136 / 255.0f, 0, 128 / 255.0f}, kNoError},
      {R"("#000000")", Rgba{0, 0, 0, 1}, kNoError},
      {R"("#f80")", {}, bad},
      {R"("#ff8800a")", {}, bad},
      {R"("orange")", {}, bad},
      {"16746496", {}, "param 'x' must be a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const auto got = param_color(map_with(c.value), "x");
    if (c.want) {
      ASSERT_TRUE(got.has_value() && got->has_value()) << error_of(got);
      EXPECT_EQ(**got, *c.want);
    } else {
      EXPECT_EQ(error_of(got), c.error);
    }
  }
}

TEST(ParamReaders, IdLists) {
  struct Case {
    std::string value;
    std::optional<std::vector<std::uint64_t>> want;
    std::string error;
  };
  const std::string not_ids = "param 'x' must be a list of integer ids";
  const Case cases[] = {
      {"[]", std::vector<std::uint64_t>{}, kNoError},
      {"[3, 1, 3]", std::vector<std::uint64_t>{3, 1, 3}, kNoError},
      {"[18446744073709551615]", std::vector<std::uint64_t>{18446744073709551615u}, kNoError},
      {"[1, -1]", {}, not_ids},
      {"[1, 2.0]", {}, not_ids},
      {"[null]", {}, not_ids},
      {"[\"1\"]", {}, not_ids},
      {"7", {}, not_ids},
      {"{\"a\": 1}", {}, not_ids},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const auto got = param_id_list(map_with(c.value), "x");
    if (c.want) {
      ASSERT_TRUE(got.has_value() && got->has_value()) << error_of(got);
      EXPECT_EQ(**got, *c.want);
    } else {
      EXPECT_EQ(error_of(got), c.error);
    }
  }
}

TEST(ParamReaders, IdListLengthIsCheckedBeforeElements) {
  Json params = Json::object();
  params["x"] = Json::array();
  for (std::size_t i = 0; i < 100'000; ++i)
    params["x"].push_back(i);
  const auto full = param_id_list(params, "x");
  ASSERT_TRUE(full.has_value() && full->has_value());
  EXPECT_EQ((*full)->size(), 100'000u);

  Json strings = Json::object();
  strings["x"] = Json::array();
  for (std::size_t i = 0; i < 100'001; ++i)
    strings["x"].push_back("id");
  EXPECT_EQ(error_of(param_id_list(strings, "x")),
            "param 'x' must be a list of at most 100,000 ids");
}

std::vector<WidthPoint> points_of(const WidthProfile& profile) {
  return profile ? *profile : std::vector<WidthPoint>{};
}

std::string n_points(std::size_t n) {
  std::string text = "[";
  for (std::size_t i = 0; i < n; ++i) {
    if (i) text += ",";
    text += "[" + std::to_string(static_cast<double>(i) / 100) + ", 1, 2]";
  }
  return text + "]";
}

TEST(ParamWidthProfile, FormsAndRefusals) {
  struct Case {
    std::string value;
    std::optional<std::vector<WidthPoint>> want;  // empty list: uniform
    std::string error;
  };
  const std::string profile =
      "param 'x' must be a profile name (uniform, taper_both, taper_start, taper_end, bulge, "
      "pinch) or a list of [t, left, right] width points";
  const std::string range = "param 'x' must be width points with t in 0..=1 and widths in 0..=16";
  const std::vector<WidthPoint> taper_both = points_of(width_profile_preset(kProfileTaperBoth));
  ASSERT_FALSE(taper_both.empty());
  const std::vector<WidthPoint> two = {{0, 1, 1}, {1, 2, 2}};
  const Case cases[] = {
      {R"("Taper Both")", taper_both, kNoError},
      {R"(" TAPER-BOTH ")", taper_both, kNoError},
      {R"("uniform")", std::vector<WidthPoint>{}, kNoError},
      {"[]", std::vector<WidthPoint>{}, kNoError},
      {"[[0, 1, 1], [1, 1, 1]]", std::vector<WidthPoint>{}, kNoError},
      {"[[0, 1, 1, 9], [1, 2, 2]]", two, kNoError},
      {"[[1, 2, 2], [0, 1, 1]]", two, kNoError},
      {R"([{"t": 0.5, "left": 2, "right": 3, "note": "x"}])", std::vector<WidthPoint>{{0.5f, 2, 3}},
       kNoError},
      {R"("zigzag")", {}, profile},
      {"[[0, 1]]", {}, profile},
      {R"([{"t": 0, "left": 1}])", {}, profile},
      {R"([["0", 1, 1]])", {}, profile},
      {"[[]]", {}, profile},
      {R"(["a"])", {}, profile},
      {"5", {}, profile},
      {"{}", {}, profile},
      {"[[1.5, 1, 1]]", {}, range},
      {"[[0, 17, 1]]", {}, range},
      {"[[0, 1, -0.5]]", {}, range},
      {"[[0, 1, 1e300]]", {}, range},
      {"[[1.5, 1, 1], [0]]", {}, range},  // the first bad point wins
      {n_points(65), {}, "param 'x' must be at most 64 width points"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const auto got = param_width_profile(map_with(c.value), "x");
    if (c.want) {
      ASSERT_TRUE(got.has_value() && got->has_value()) << error_of(got);
      EXPECT_EQ(points_of(**got), *c.want);
      // Uniform width is the null profile, never a list of ones.
      EXPECT_EQ(static_cast<bool>(**got), !c.want->empty());
    } else {
      EXPECT_EQ(error_of(got), c.error);
    }
  }
  const auto full = param_width_profile(map_with(n_points(64)), "x");
  ASSERT_TRUE(full.has_value() && full->has_value());
  EXPECT_EQ(points_of(**full).size(), 64u);
}

Dash dashed(std::vector<float> lengths, float offset) {
  return DashedDash{offset, Shared<std::vector<float>>::make(std::move(lengths))};
}

TEST(ParamStrokeStyle, ReadsOverBase) {
  const StrokeStyle solid{};
  const StrokeStyle dashed_base{LineCap::round, LineJoin::round, 3, dashed({6, 2}, 1)};
  const StrokeStyle dotted_base{LineCap::round, LineJoin::round, 3, DottedDash{7}};
  auto with = [](StrokeStyle s, auto edit) {
    edit(s);
    return s;
  };
  struct Case {
    std::string params;
    StrokeStyle base;
    float width;
    std::optional<StrokeStyle> want;  // none: no style given, or an error
    std::string error;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"{}", solid, 1, {}, kNoError},
      {R"({"cap": null})", solid, 1, {}, kNoError},
      {R"({"width": 3})", solid, 1, {}, kNoError},
      {R"({"style": "dotted"})", solid, 1,
       with(solid, [](StrokeStyle& s) { s.dash = DottedDash{2}; }), kNoError},
      {R"({"style": "Dotted"})", solid, 5,
       with(solid, [](StrokeStyle& s) { s.dash = DottedDash{5}; }), kNoError},
      {R"({"dash_offset": 3})", solid, 1,
       with(solid,
            [](StrokeStyle& s) {
              s.dash = dashed({3, 2}, 3);
            }),
       kNoError},
      {R"({"dash": [4]})", solid, 1,
       with(solid,
            [](StrokeStyle& s) {
              s.dash = dashed({4, 4}, 0);
            }),
       kNoError},
      {R"({"style": "solid", "dash": [1, 1]})", dashed_base, 1,
       with(dashed_base, [](StrokeStyle& s) { s.dash = SolidDash{}; }), kNoError},
      {R"({"cap": "BUTT "})", solid, 1, with(solid, [](StrokeStyle& s) { s.cap = LineCap::butt; }),
       kNoError},
      {R"({"cap": "square"})", dashed_base, 1,
       with(dashed_base, [](StrokeStyle& s) { s.cap = LineCap::square; }), kNoError},
      {R"({"join": " Mitre", "miter": 100})", solid, 1,
       with(solid,
            [](StrokeStyle& s) {
              s.join = LineJoin::miter;
              s.miter_limit = 100;
            }),
       kNoError},
      {R"({"dot_spacing": 5})", solid, 1,
       with(solid, [](StrokeStyle& s) { s.dash = DottedDash{5}; }), kNoError},
      {R"({"dash_offset": 2})", dotted_base, 4,
       with(dotted_base,
            [](StrokeStyle& s) {
              s.dash = dashed({12, 8}, 2);
            }),
       kNoError},
      {R"({"style": "dotted"})", dashed_base, 1,
       with(dashed_base, [](StrokeStyle& s) { s.dash = DottedDash{2}; }), kNoError},
      {R"({"style": "dashed"})", solid, nan,
       with(solid,
            [](StrokeStyle& s) {
              s.dash = dashed({3, 2}, 0);
            }),
       kNoError},
      {R"({"style": "dashed"})", solid, 0,
       with(solid,
            [](StrokeStyle& s) {
              s.dash = dashed({2, 2}, 0);
            }),
       kNoError},
      {R"({"dash": [4, 0]})",
       solid,
       1,
       {},
       "param 'dash' must be a pattern with a gap (some off length above 0)"},
      {R"({"style": "dashed"})",
       with(solid, [](StrokeStyle& s) { s.dash = dashed({}, 0); }),
       1,
       {},
       "param 'dash' must be a pattern with a gap (some off length above 0)"},
      {R"({"dash": []})", solid, 1, {}, "param 'dash' must be a list of 1 to 16 lengths"},
      {R"({"dash": [1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]})",
       solid,
       1,
       {},
       "param 'dash' must be a list of 1 to 16 lengths"},
      {R"({"style": "solid", "dash": []})",
       solid,
       1,
       {},
       "param 'dash' must be a list of 1 to 16 lengths"},
      {R"({"dash": "4 2"})", solid, 1, {}, "param 'dash' must be a list of [on, off, ..] lengths"},
      {R"({"dash": [1, -1]})", solid, 1, {}, "param 'dash' must be lengths in 0..=10000"},
      {R"({"dash": [1, 10001]})", solid, 1, {}, "param 'dash' must be lengths in 0..=10000"},
      {R"({"dash": [1, "2"]})", solid, 1, {}, "param 'dash' must be lengths in 0..=10000"},
      {R"({"cap": "hexagon"})", solid, 1, {}, "param 'cap' must be none, round or square"},
      {R"({"cap": 5})", solid, 1, {}, "param 'cap' must be a string"},
      {R"({"join": "sharp"})", solid, 1, {}, "param 'join' must be miter, round or bevel"},
      {R"({"join": true})", solid, 1, {}, "param 'join' must be a string"},
      {R"({"miter": 0.5})", solid, 1, {}, "param 'miter' must be a miter limit in 1..=100"},
      {R"({"miter": 100.5})", solid, 1, {}, "param 'miter' must be a miter limit in 1..=100"},
      {R"({"miter": "2"})", solid, 1, {}, "param 'miter' must be a number"},
      {R"({"dash_offset": 10001})", solid, 1, {}, "param 'dash_offset' must be in -10000..=10000"},
      {R"({"dot_spacing": -1})", solid, 1, {}, "param 'dot_spacing' must be in 0..=10000"},
      {R"({"style": "wavy"})", solid, 1, {}, "param 'style' must be solid, dashed or dotted"},
      {R"({"style": 5})", solid, 1, {}, "param 'style' must be a string"},
      // The first bad member in reading order wins.
      {R"({"join": "y", "cap": "x"})", solid, 1, {}, "param 'cap' must be none, round or square"},
      {R"({"style": "wavy", "dash": []})",
       solid,
       1,
       {},
       "param 'dash' must be a list of 1 to 16 lengths"},
      {R"({"dot_spacing": -1, "dash_offset": 1e5})",
       solid,
       1,
       {},
       "param 'dash_offset' must be in -10000..=10000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    const auto got = param_stroke_style(Json::parse(c.params), c.base, c.width);
    if (!c.error.empty()) {
      EXPECT_EQ(error_of(got), c.error);
      continue;
    }
    ASSERT_TRUE(got.has_value()) << error_of(got);
    EXPECT_EQ(*got, c.want);
  }
}

TEST(ParamNameParsers, ExactMatchOnly) {
  EXPECT_EQ(find_kind_from_name("text"), std::optional<std::uint8_t>(0));
  EXPECT_EQ(find_kind_from_name("instance_name"), std::optional<std::uint8_t>(3));
  EXPECT_EQ(find_kind_from_name("bitmap"), std::optional<std::uint8_t>(11));
  EXPECT_EQ(find_kind_from_name("Text"), std::nullopt);
  EXPECT_EQ(find_kind_from_name(" text"), std::nullopt);
  EXPECT_EQ(trace_corner_mode_from_name("many"), std::optional<std::uint8_t>(0));
  EXPECT_EQ(trace_corner_mode_from_name("few"), std::optional<std::uint8_t>(2));
  EXPECT_EQ(trace_corner_mode_from_name("Normal"), std::nullopt);
}

TEST(RenderCacheKey, EqualSettingsAgreeAndEveryFieldCounts) {
  OnionSkinSettings base;
  base.on = true;
  base.marker_first = 2;
  base.marker_second = 3;
  base.before_color = {1, 0, 0, 0.5f};
  base.after_color = {0, 0, 1, 0.5f};
  const std::uint64_t key = render_cache_key(base);
  EXPECT_EQ(render_cache_key(OnionSkinSettings(base)), key);

  struct Case {
    const char* name;
    void (*change)(OnionSkinSettings&);
  };
  const std::vector<Case> cases = {
      {"on", [](OnionSkinSettings& s) { s.on = false; }},
      {"edit multiple", [](OnionSkinSettings& s) { s.edit_multiple = true; }},
      {"marker mode", [](OnionSkinSettings& s) { s.marker_mode = OnionMarkerMode::Anchored; }},
      {"first marker", [](OnionSkinSettings& s) { s.marker_first = 4; }},
      {"second marker", [](OnionSkinSettings& s) { s.marker_second = 4; }},
      {"markers swapped", [](OnionSkinSettings& s) { std::swap(s.marker_first, s.marker_second); }},
      {"tint", [](OnionSkinSettings& s) { s.tint = true; }},
      {"fade", [](OnionSkinSettings& s) { s.fade = true; }},
      {"outlines", [](OnionSkinSettings& s) { s.outlines = true; }},
      {"keyframes only", [](OnionSkinSettings& s) { s.keyframes_only = true; }},
      {"before colour", [](OnionSkinSettings& s) { s.before_color.g = 0.25f; }},
      {"after colour alpha", [](OnionSkinSettings& s) { s.after_color.a = 1; }},
      {"colours swapped", [](OnionSkinSettings& s) { std::swap(s.before_color, s.after_color); }},
      {"negative zero", [](OnionSkinSettings& s) { s.before_color.b = -0.0f; }},
  };
  std::vector<std::uint64_t> seen{key};
  for (const Case& c : cases) {
    OnionSkinSettings changed = base;
    c.change(changed);
    const std::uint64_t other = render_cache_key(changed);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), other), 0) << c.name;
    seen.push_back(other);
  }
}

}  // namespace
}  // namespace kestrova
