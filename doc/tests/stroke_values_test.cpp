#include "doc/stroke_values.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

Stroke stroke_with(std::vector<WidthPoint> points) {
  Stroke s;
  s.color = {0.2f, 0.4f, 0.6f, 0.8f};
  s.width = 7;
  s.style.cap = LineCap::square;
  s.style.join = LineJoin::bevel;
  s.profile = WidthProfile::make(std::move(points));
  return s;
}

TEST(StrokeFromFile, DropsUniformProfilesAndKeepsOthersShared) {
  struct Case {
    const char* what;
    std::vector<WidthPoint> points;
    bool kept;
  };
  const Case cases[] = {
      {"empty", {}, false},
      {"three uniform points", {{0, 1, 1}, {0.5f, 1, 1}, {1, 1, 1}}, false},
      {"left 1.00005 is uniform", {{0, 1, 1}, {0.5f, 1.00005f, 1}}, false},
      {"left 0.9998 is not", {{0, 1, 1}, {0.5f, 0.9998f, 1}}, true},
      {"right 2", {{0, 1, 2}}, true},
      {"NaN keeps the profile", {{0, kNaN, 1}}, true},
  };
  for (const Case& c : cases) {
    const Stroke in = stroke_with(c.points);
    const Stroke out = stroke_from_file(in);
    if (c.kept) {
      EXPECT_TRUE(out.profile.same(in.profile)) << c.what;
    } else {
      EXPECT_FALSE(out.profile) << c.what;
    }
    // Colour, width, cap and join pass unchanged.
    EXPECT_EQ(out.color, in.color) << c.what;
    EXPECT_EQ(out.width, in.width) << c.what;
    EXPECT_EQ(out.style.cap, LineCap::square) << c.what;
    EXPECT_EQ(out.style.join, LineJoin::bevel) << c.what;
  }
}

TEST(StrokeFromFile, HoldsTheMiterLimit) {
  struct Case {
    float in;
    float out;
  };
  const Case cases[] = {
      {0.5f, 1},
      {250, 100},
      {kNaN, 3},
      {std::numeric_limits<float>::infinity(), 3},
      {-std::numeric_limits<float>::infinity(), 3},
      {4.5f, 4.5f},
  };
  for (const Case& c : cases) {
    Stroke s;
    s.style.miter_limit = c.in;
    EXPECT_EQ(stroke_from_file(s).style.miter_limit, c.out) << c.in;
  }
}

TEST(StrokeFromFile, NormalisesTheDash) {
  Stroke zeros;
  zeros.style.dash = DashedDash{0, Shared<std::vector<float>>::make(std::vector<float>{0, 0})};
  EXPECT_TRUE(std::holds_alternative<SolidDash>(stroke_from_file(zeros).style.dash));

  Stroke none;
  EXPECT_TRUE(std::holds_alternative<SolidDash>(stroke_from_file(none).style.dash));

  Stroke dashed;
  dashed.style.dash = DashedDash{0, Shared<std::vector<float>>::make(std::vector<float>{4, 2})};
  const Dash out = stroke_from_file(dashed).style.dash;
  ASSERT_TRUE(std::holds_alternative<DashedDash>(out));
  EXPECT_EQ(*std::get<DashedDash>(out).lengths, (std::vector<float>{4, 2}));
}

TEST(ParseStrokeJoin, TrimsAndIgnoresAsciiCase) {
  struct Case {
    const char* text;
    std::optional<LineJoin> join;
  };
  const Case cases[] = {
      {"Round", LineJoin::round}, {"  round \t", LineJoin::round}, {"MITRE", LineJoin::miter},
      {"miter", LineJoin::miter}, {"bevel", LineJoin::bevel},      {"miter-join", std::nullopt},
      {"", std::nullopt},         {"rounded", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parse_stroke_join(c.text), c.join) << c.text;
}

TEST(ParseBindingInterp, AcceptsTheSynonyms) {
  struct Case {
    const char* text;
    std::optional<BindingInterp> interp;
  };
  const Case cases[] = {
      {"Hold", BindingInterp::step},
      {"step", BindingInterp::step},
      {" STEPPED ", BindingInterp::step},
      {"Smooth", BindingInterp::linear},
      {"linear", BindingInterp::linear},
      {"cubic", std::nullopt},
      {"", std::nullopt},
      {"lin ear", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parse_binding_interp(c.text), c.interp) << c.text;
}

}  // namespace
}  // namespace kestrova
