#include <gtest/gtest.h>

#include "geom/vec2.hpp"
#include "libs/svg/svg_length.hpp"
#include "libs/svg/view_box.hpp"

namespace kestrova {
namespace {

using Opt = std::optional<double>;

TEST(SvgLength, ReadsUnitsAndPercentages) {
  const struct {
    const char* text;
    double base;
    Opt expected;
  } cases[] = {
      {"12", 0, 12},
      {"12px", 0, 12},
      {"1in", 0, 96},
      {"10mm", 0, 37.795275590551185},
      {"1cm", 0, 37.79527559055118},
      {"3pt", 0, 4},
      {"1pc", 0, 16},
      {"2em", 0, 32},
      {"2ex", 0, 16},
      {"10PX", 0, {}},
      {"px", 0, {}},
      {"25%", 200, 50},
      {" 7 ", 0, 7},
      {"10 px", 0, 10},
      {"50 %", 10, 5},
      {"1e400", 0, {}},
      {"-3", 0, -3},
      {".5", 0, 0.5},
      {"5.", 0, 5},
      {"+5", 0, 5},
      {"5e", 0, {}},
      {"", 0, {}},
      {"10px;", 0, {}},
      {"inf", 0, {}},
      {"0x10", 0, {}},
      {"1e308in", 0, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parse_svg_length(c.text, c.base), c.expected) << c.text;
}

TEST(SvgLength, ReadsOpacitiesFontSizesAndDashes) {
  const struct {
    const char* text;
    Opt expected;
  } opacities[] = {{"0.5", 0.5}, {"50%", 0.5}, {"50 %", {}}, {"2", 1},
                   {"150%", 1},  {"-2", 0},    {"x", {}}};
  for (const auto& c : opacities)
    EXPECT_EQ(parse_unit_interval(c.text), c.expected) << c.text;

  const struct {
    const char* text;
    Opt expected;
  } sizes[] = {{"larger", 24},   {"smaller", 16.666666666666668},
               {"2em", 40},      {"1ex", 10},
               {"50%", 10},      {"medium", 16},
               {"xx-large", 32}, {"1e9", 2000},
               {"Medium", {}},   {"-5", 0},
               {"12pt", 16}};
  for (const auto& c : sizes)
    EXPECT_EQ(parse_font_size(c.text, 20, 100), c.expected) << c.text;

  using List = std::optional<std::vector<double>>;
  const struct {
    const char* text;
    List expected;
  } dashes[] = {{"5, 3", std::vector<double>{5, 3}},
                {"5,,3", std::vector<double>{5, 3}},
                {"5 -3", {}},
                {"none", {}},
                {"", {}},
                {"10%", std::vector<double>{20}}};
  for (const auto& c : dashes)
    EXPECT_EQ(parse_dash_list(c.text, 200), c.expected) << c.text;

  std::string many;
  for (int i = 0; i < 2000; ++i)
    many += std::to_string(i) + " ";
  const auto list = parse_dash_list(many, 0);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), kSvgDashListMax);
  EXPECT_EQ(list->back(), 1023);
}

TEST(SvgViewBox, ReadsExactlyFourNumbers) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {{"0 0 100 50", true},  {"0,0,100,50", true},    {"0 0 100 50 garbage", true},
               {"0 0 100", false},    {"0 0 100 50 7", false}, {"0 0 0 50", false},
               {"0 0 -100 50", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(parse_view_box(c.text).has_value(), c.ok) << c.text;
    EXPECT_EQ(parse_view_box_rect(c.text).has_value(), c.ok) << c.text;
  }
  const auto r = parse_view_box_rect("-10 5 20 30");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->min_x, -10);
  EXPECT_EQ(r->max_y, 35);
}

TEST(SvgViewBox, FitsIntoTheViewport) {
  const SvgViewBox box{0, 0, 100, 50};
  const struct {
    const char* par;
    SvgTransform expected;
  } cases[] = {
      {"", {2, 0, 0, 2, 0, 50}},
      {"xMinYMin", {2, 0, 0, 2, 0, 0}},
      {"xMidYMid slice", {4, 0, 0, 4, -100, 0}},
      {"none", {2, 0, 0, 4, 0, 0}},
      {"defer xMaxYMax", {2, 0, 0, 2, 0, 100}},
      {"xMaxYMid", {2, 0, 0, 2, 0, 50}},
      {"XMIDYMID", {2, 0, 0, 2, 0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(viewport_transform(box, 200, 200, c.par), c.expected) << c.par;
}

TEST(SvgViewBox, RootSizeAndTransform) {
  using S = std::optional<std::string_view>;
  const struct {
    S view_box, width, height;
    float w, h;
    SvgTransform t;
  } cases[] = {
      {"0 0 10 10", {}, {}, 10, 10, {1, 0, 0, 1, 0, 0}},
      {"0 0 10 10", "100", "50", 100, 50, {5, 0, 0, 5, 25, 0}},
      {{}, {}, {}, 300, 150, {}},
      {{}, "50%", "-4", 150, 150, {}},
      {"0 0 40 20", "50%", "0", 20, 20, {0.5, 0, 0, 0.5, 0, 5}},
  };
  for (const auto& c : cases) {
    const SvgRootViewport v = svg_root_viewport(c.view_box, c.width, c.height, std::nullopt);
    EXPECT_EQ(v.width, c.w);
    EXPECT_EQ(v.height, c.h);
    EXPECT_EQ(v.transform, c.t);
  }
}

}  // namespace
}  // namespace kestrova
