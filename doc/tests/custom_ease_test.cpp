#include "doc/custom_ease.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "doc/document.hpp"
#include "doc/ease_points.hpp"
#include "doc/easing_eval.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

void expect_vec(Vec2 got, Vec2 want, float tol, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
}

// A flat list of `anchors` anchors on the diagonal with handles a third of
// the way to each neighbour.
std::vector<Vec2> diagonal_floats(std::size_t anchors) {
  std::vector<Vec2> v;
  const float step = 1.0f / static_cast<float>(anchors - 1);
  for (std::size_t i = 0; i < anchors; ++i) {
    const float x = static_cast<float>(i) * step;
    if (i > 0) v.push_back({x - step / 3, x - step / 3});
    v.push_back({x, x});
    if (i + 1 < anchors) v.push_back({x + step / 3, x + step / 3});
  }
  return v;
}

// An S-shaped two-point curve whose segment is not a straight line.
std::vector<EasePoint> s_curve() {
  return {{{0, 0}, {0, 0}, {0.45f, 0.0f}, false}, {{1, 1}, {-0.2f, -0.6f}, {0, 0}, false}};
}

TEST(EasePointsFromFloats, CountMustBeThreeNPlusOneWithinLimits) {
  struct Case {
    std::size_t count;
    std::optional<std::size_t> anchors;  // points of the built curve, none when refused
  };
  const Case cases[] = {
      {0, std::nullopt},
      {1, std::nullopt},
      {2, std::nullopt},
      {3, std::nullopt},
      {4, 2},
      {5, std::nullopt},
      {6, std::nullopt},
      {7, 3},
      {65'536, 64},  // 21,846 anchors thinned to the most a curve keeps
      {65'539, std::nullopt},
  };
  for (const Case& c : cases) {
    std::vector<Vec2> flat;
    if (c.count >= 4 && c.count % 3 == 1) {
      flat = diagonal_floats((c.count - 1) / 3 + 1);
    } else {
      flat.assign(c.count, Vec2{0.5f, 0.5f});
    }
    ASSERT_EQ(flat.size(), c.count);
    const auto got = ease_points_from_floats(flat);
    ASSERT_EQ(got.has_value(), c.anchors.has_value()) << c.count;
    if (got) {
      EXPECT_EQ(got->size(), *c.anchors) << c.count;
    }
  }
}

TEST(EasePointsFromFloats, HandlesBecomeRelativeToTheirAnchor) {
  const std::vector<Vec2> flat{{0, 0}, {0.25f, 0.1f}, {0.75f, 0.9f}, {1, 1}};
  const auto got = ease_points_from_floats(flat);
  ASSERT_TRUE(got);
  ASSERT_EQ(got->size(), 2u);
  EXPECT_EQ((*got)[0].at, (Vec2{0, 0}));
  EXPECT_EQ((*got)[0].in, (Vec2{0, 0}));
  EXPECT_EQ((*got)[0].out, (Vec2{0.25f, 0.1f}));
  EXPECT_EQ((*got)[1].at, (Vec2{1, 1}));
  expect_vec((*got)[1].in, {-0.25f, -0.1f}, 1e-7f, "in of the last anchor");
  EXPECT_EQ((*got)[1].out, (Vec2{0, 0}));
  EXPECT_FALSE((*got)[0].smooth);
  EXPECT_FALSE((*got)[1].smooth);
}

TEST(EasePointsFromFloats, SmoothOnlyWhenBothHandlesPointOppositeWays) {
  struct Case {
    const char* name;
    Vec2 in_handle;  // absolute, around the anchor (0.5, 0.5)
    Vec2 out_handle;
    bool smooth;
  };
  const Case cases[] = {
      {"opposite, different lengths", {0.4f, 0.45f}, {0.7f, 0.6f}, true},
      {"opposite, equal lengths", {0.4f, 0.4f}, {0.6f, 0.6f}, true},
      {"zero-length in handle", {0.5f, 0.5f}, {0.7f, 0.6f}, false},
      {"zero-length out handle", {0.4f, 0.45f}, {0.5f, 0.5f}, false},
      {"a corner", {0.4f, 0.5f}, {0.5f, 0.6f}, false},
      {"both on one side", {0.4f, 0.45f}, {0.3f, 0.4f}, false},
  };
  for (const Case& c : cases) {
    const std::vector<Vec2> flat{{0, 0},       {0.1f, 0.1f}, c.in_handle, {0.5f, 0.5f},
                                 c.out_handle, {0.9f, 0.9f}, {1, 1}};
    const auto got = ease_points_from_floats(flat);
    ASSERT_TRUE(got) << c.name;
    ASSERT_EQ(got->size(), 3u) << c.name;
    EXPECT_EQ((*got)[1].smooth, c.smooth) << c.name;
  }
}

TEST(EasePointsFromFloats, BadPointsAreRepairedNotRefused) {
  // A NaN anchor is dropped, a NaN handle zeroed, far anchors held to range.
  const std::vector<Vec2> flat{{0, 0},       {kNaN, 0.1f}, {0.4f, 0.4f}, {0.5f, 40}, {0.6f, 0.6f},
                               {0.7f, 0.7f}, {kNaN, kNaN}, {1, 1},       {1, 1},     {1, 1}};
  const auto got = ease_points_from_floats(flat);
  ASSERT_TRUE(got);
  ASSERT_EQ(got->size(), 3u);
  EXPECT_EQ((*got)[0].out, (Vec2{0, 0}));
  EXPECT_EQ((*got)[1].at, (Vec2{0.5f, 10}));
  EXPECT_EQ((*got)[2].at, (Vec2{1, 1}));
}

TEST(EasePointsAdd, SplitsTheLinearCurveAtItsMiddle) {
  const std::vector<EasePoint> linear = default_ease_points();
  const auto got = ease_points_add(linear, 0.5f);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->index, 1u);
  ASSERT_EQ(got->points.size(), 3u);
  const EasePoint& mid = got->points[1];
  expect_vec(mid.at, {0.5f, 0.5f}, 1e-6f, "new anchor");
  EXPECT_TRUE(mid.smooth);
  // De Casteljau at t = 0.5 of handles at 1/3 and 2/3: every new handle is a
  // sixth of the diagonal.
  expect_vec(mid.in, {-1.0f / 6, -1.0f / 6}, 1e-6f, "new in");
  expect_vec(mid.out, {1.0f / 6, 1.0f / 6}, 1e-6f, "new out");
  expect_vec(got->points[0].out, {1.0f / 6, 1.0f / 6}, 1e-6f, "left out");
  expect_vec(got->points[2].in, {-1.0f / 6, -1.0f / 6}, 1e-6f, "right in");
  for (float x : {0.1f, 0.25f, 0.5f, 0.8f}) {
    EXPECT_NEAR(custom_ease_value(got->points, x), x, 1e-5f) << x;
  }

  // Too close to the new anchor now.
  const std::vector<EasePoint> before = got->points;
  EXPECT_FALSE(ease_points_add(got->points, 0.50005f));
  EXPECT_EQ(got->points, before);
}

TEST(EasePointsAdd, KeepsTheCurveShape) {
  const std::vector<EasePoint> curve = s_curve();
  for (float x : {0.2f, 0.5f, 0.93f}) {
    const auto got = ease_points_add(curve, x);
    ASSERT_TRUE(got) << x;
    ASSERT_EQ(got->points.size(), 3u);
    EXPECT_NEAR(got->points[1].at.x, x, 1e-5f);
    EXPECT_NEAR(got->points[1].at.y, custom_ease_value(curve, x), 1e-5f);
    for (int k = 1; k < 20; ++k) {
      const float probe = static_cast<float>(k) / 20;
      EXPECT_NEAR(custom_ease_value(got->points, probe), custom_ease_value(curve, probe), 1e-4f)
          << "split at " << x << ", probe " << probe;
    }
  }
}

TEST(EasePointsAdd, RefusalsLeaveTheCurveAsItWas) {
  std::vector<EasePoint> full;
  for (int i = 0; i < 64; ++i) {
    const float x = static_cast<float>(i) / 63;
    full.push_back({{x, x}, {}, {}, false});
  }
  struct Case {
    const char* name;
    std::vector<EasePoint> curve;
    float x;
  };
  const Case cases[] = {
      {"x not a number", default_ease_points(), kNaN},
      {"x infinite", default_ease_points(), kInf},
      {"x at the low limit", default_ease_points(), 0.0001f},
      {"x below 0", default_ease_points(), -0.5f},
      {"x at the high limit", default_ease_points(), 0.9999f},
      {"x past 1", default_ease_points(), 1.5f},
      {"within 0.0001 of an anchor",
       {{{0, 0}, {}, {}, false}, {{0.5f, 0.5f}, {}, {}, false}, {{1, 1}, {}, {}, false}},
       0.49995f},
      {"64 points already", full, 0.5f / 63},
      {"fewer than two points", {{{0, 0}, {}, {}, false}}, 0.5f},
  };
  for (const Case& c : cases) {
    const std::vector<EasePoint> copy = c.curve;
    EXPECT_FALSE(ease_points_add(c.curve, c.x)) << c.name;
    EXPECT_EQ(c.curve, copy) << c.name;
  }
  // Just inside the limits is accepted.
  EXPECT_TRUE(ease_points_add(default_ease_points(), 0.00011f));
  EXPECT_TRUE(ease_points_add(default_ease_points(), 0.99989f));
  full.pop_back();
  full.back().at = {1, 1};
  EXPECT_TRUE(ease_points_add(full, 0.5f / 62));
}

TEST(EasePointsDelete, EndPointsStayAndInnerOnesGo) {
  const std::vector<EasePoint> three{{{0, 0}, {0, 0}, {0.3f, 0.1f}, false},
                                     {{0.5f, 0.5f}, {-0.1f, -0.1f}, {0.1f, 0.1f}, true},
                                     {{1, 1}, {-0.2f, -0.3f}, {0, 0}, false}};
  const std::vector<EasePoint> copy = three;
  for (std::size_t index : {std::size_t{0}, std::size_t{2}, std::size_t{3}, std::size_t{100}}) {
    EXPECT_FALSE(ease_points_delete(three, index)) << index;
    EXPECT_EQ(three, copy) << index;
  }
  const auto got = ease_points_delete(three, 1);
  ASSERT_TRUE(got);
  ASSERT_EQ(got->size(), 2u);
  EXPECT_EQ((*got)[0], three[0]);
  EXPECT_EQ((*got)[1], three[2]);
}

TEST(PluginEaseCurve, SamplesAreKeptWithinLimits) {
  struct Case {
    const char* name;
    std::vector<float> values;
    std::vector<float> want;  // empty: checked below by size only
  };
  const Case cases[] = {
      {"no sample", {}, {0, 1}},
      {"one sample", {0.7f}, {0, 1}},
      {"ends forced", {0.3f, 0.5f, 0.2f}, {0, 0.5f, 1}},
      {"clamped", {0, 25, -25, 1}, {0, 10, -10, 1}},
      {"lost samples take the line", {0, kNaN, kInf, 0.9f, 1}, {0, 0.25f, 0.5f, 0.9f, 1}},
  };
  for (const Case& c : cases) {
    const SampledEase got = plugin_ease_curve("n", "p", "e", c.values);
    EXPECT_EQ(got.values, c.want) << c.name;
  }
}

TEST(PluginEaseCurve, LongListsAreResampledEvenly) {
  std::vector<float> values(2000);
  for (std::size_t i = 0; i < values.size(); ++i)
    values[i] = static_cast<float>(i);
  const SampledEase got = plugin_ease_curve("", "", "", values);
  ASSERT_EQ(got.values.size(), 1025u);
  EXPECT_EQ(got.values.front(), 0.0f);
  EXPECT_EQ(got.values.back(), 1.0f);
  // Sample i comes from index ⌊i·1999/1024⌋, then is held to 10.
  EXPECT_EQ(got.values[1], 1.0f);
  EXPECT_EQ(got.values[5], 9.0f);
  EXPECT_EQ(got.values[6], 10.0f);

  std::vector<float> exact(1025, 0.5f);
  EXPECT_EQ(plugin_ease_curve("", "", "", exact).values.size(), 1025u);
}

TEST(PluginEaseCurve, NamesAndIdsAreCleaned) {
  const SampledEase unnamed = plugin_ease_curve(" \t ", "my.plug-in_1/../x", "ease id!", {});
  EXPECT_EQ(unnamed.name, kDefaultPluginEaseName);
  EXPECT_EQ(unnamed.plugin, "my.plug-in_1..x");
  EXPECT_EQ(unnamed.ease, "easeid");
  const SampledEase named = plugin_ease_curve("  Springy  ", "p", "e", {});
  EXPECT_EQ(named.name, "Springy");

  SampledEase read{
      "\x01"
      "Bouncy",
      "p q",
      "e",
      {0.2f, 30.0f}};
  const SampledEase copy = read;
  const SampledEase fixed = plugin_ease_from_file(read);
  EXPECT_EQ(read, copy);
  EXPECT_EQ(fixed.name, "Bouncy");
  EXPECT_EQ(fixed.plugin, "pq");
  EXPECT_EQ(fixed.values, (std::vector<float>{0, 1}));
  // A record already clean passes unchanged.
  EXPECT_EQ(plugin_ease_from_file(fixed), fixed);
}

TEST(SavedEaseNameClean, TrimsDropsControlsAndCounts) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> want;
  };
  const std::string hundred(100, 'a');
  const std::string greek = [] {
    std::string s;
    for (int i = 0; i < 70; ++i)
      s += "\xce\xb1";  // α
    return s;
  }();
  std::string greek64;
  for (int i = 0; i < 64; ++i)
    greek64 += "\xce\xb1";
  const Case cases[] = {
      {"plain", "Soft", "Soft"},
      {"spaces and tabs only", " \t \t ", std::nullopt},
      {"empty", "", std::nullopt},
      {"unicode spaces trimmed", "\xe3\x80\x80Soft\xc2\xa0", "Soft"},
      {"100 letters keep 64", hundred, std::string(64, 'a')},
      {"64 characters, not bytes", greek, greek64},
      {"controls removed, not replaced",
       "So\x01"
       "f\x7ft",
       "Soft"},
      {"C1 control removed",
       "So\xc2\x85"
       "ft",
       "Soft"},
      {"trimmed again after the cut", std::string(63, 'b') + "  x", std::string(63, 'b')},
      {"controls only", "\x01\x02", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(saved_ease_name_clean(c.text), c.want) << c.name;
}

TEST(EaseIdClean, KeepsOnlyIdCharacters) {
  struct Case {
    std::string text;
    std::string want;
  };
  const Case cases[] = {
      {"com.example.ease-1_b", "com.example.ease-1_b"},
      {" spaced id ", "spacedid"},
      {"../../etc/passwd", "....etcpasswd"},
      {"\xce\xb1x", "x"},
      {"", ""},
      {std::string(80, 'z'), std::string(64, 'z')},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ease_id_clean(c.text), c.want) << c.text;
}

TEST(TweenGroupFromName, TrimmedAndCaseBlind) {
  struct Case {
    std::string text;
    std::optional<TweenGroup> want;
  };
  const Case cases[] = {
      {"position", TweenGroup::position},
      {"Rotation", TweenGroup::rotation},
      {"SCALE", TweenGroup::scale},
      {" CoLoUr\t", TweenGroup::color},
      {"color", TweenGroup::color},
      {"filters", TweenGroup::filters},
      {"scale2", std::nullopt},
      {"filter", std::nullopt},
      {"", std::nullopt},
      {"pos ition", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tween_group_from_name(c.text), c.want) << c.text;
}

TEST(TweenPropertyEaseSet, OnePairPerGroupInGroupOrder) {
  std::vector<std::pair<TweenGroup, Easing>> groups;
  tween_property_ease_set(groups, TweenGroup::filters, Easing::preset(EasingKind::QuadIn));
  tween_property_ease_set(groups, TweenGroup::rotation, Easing::preset(EasingKind::SineIn));
  tween_property_ease_set(groups, TweenGroup::position, Easing::classic(50));
  tween_property_ease_set(groups, TweenGroup::rotation, Easing::preset(EasingKind::BackOut));
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].first, TweenGroup::position);
  EXPECT_EQ(groups[1].first, TweenGroup::rotation);
  EXPECT_EQ(groups[1].second, Easing::preset(EasingKind::BackOut));
  EXPECT_EQ(groups[2].first, TweenGroup::filters);

  tween_property_ease_set(groups, TweenGroup::rotation, std::nullopt);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].first, TweenGroup::position);
  EXPECT_EQ(groups[1].first, TweenGroup::filters);

  // Duplicates in a list read from elsewhere are all replaced.
  groups.emplace_back(TweenGroup::position, Easing::preset(EasingKind::CubicIn));
  tween_property_ease_set(groups, TweenGroup::position, std::nullopt);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].first, TweenGroup::filters);
}

}  // namespace
}  // namespace kestrova
