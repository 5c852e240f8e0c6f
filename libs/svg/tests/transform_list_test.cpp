#include <gtest/gtest.h>

#include <cmath>

#include "libs/svg/number_list.hpp"
#include "libs/svg/transform_list.hpp"

namespace kestrova {
namespace {

void expect_near(const SvgTransform& got, const SvgTransform& want, const char* text) {
  const double g[] = {got.a, got.b, got.c, got.d, got.e, got.f};
  const double w[] = {want.a, want.b, want.c, want.d, want.e, want.f};
  for (int i = 0; i < 6; ++i)
    EXPECT_NEAR(g[i], w[i], 1e-12) << text << " component " << i;
}

TEST(SvgTransformList, ReadsItemsLeniently) {
  const double c30 = std::cos(30 * 0.017453292519943295), s30 = std::sin(30 * 0.017453292519943295);
  const struct {
    const char* text;
    SvgTransform expected;
  } cases[] = {
      {"", {}},
      {"no parentheses", {}},
      {"translate(10)", {1, 0, 0, 1, 10, 0}},
      {"translate(10 20) scale(2)", {2, 0, 0, 2, 10, 20}},
      {"translate(10px, 5)", {1, 0, 0, 1, 10, 0}},
      {"scale(2,)", {2, 0, 0, 2, 0, 0}},
      {"scale(1e)", {1, 0, 0, 1, 0, 0}},
      {"translate(1e400)", {}},
      {"Translate(5)", {}},
      {"rotate(45 10)", {}},
      {"scale()", {}},
      {"matrix(1 0 0 1 0 0 7)", {}},
      {"matrix(1,2,3,4,5,6)", {1, 2, 3, 4, 5, 6}},
      {"translate(5", {}},
      {"translate(5) rotate(30", {1, 0, 0, 1, 5, 0}},
      {"translate(5),,scale(2)", {2, 0, 0, 2, 5, 0}},
      {"translate(5), ,scale(2)", {1, 0, 0, 1, 5, 0}},
      {"rotate(30)", {c30, s30, -s30, c30, 0, 0}},
      {"skewX(45)", {1, 0, std::tan(45 * 0.017453292519943295), 1, 0, 0}},
      {"skewY(45)", {1, std::tan(45 * 0.017453292519943295), 0, 1, 0, 0}},
      {" \n scale( 2 3 ) ", {2, 0, 0, 3, 0, 0}},
  };
  for (const auto& c : cases)
    expect_near(parse_transform_list(c.text), c.expected, c.text);
}

TEST(SvgTransformList, FirstItemIsOutermost) {
  const SvgTransform t = parse_transform_list("translate(10 20) scale(2)");
  EXPECT_EQ(t.a * 1 + t.c * 1 + t.e, 12);
  EXPECT_EQ(t.b * 1 + t.d * 1 + t.f, 22);
  const SvgTransform r = parse_transform_list("rotate(90 10 10)");
  EXPECT_NEAR(r.a * 20 + r.c * 10 + r.e, 10, 1e-9);
  EXPECT_NEAR(r.b * 20 + r.d * 10 + r.f, 20, 1e-9);
}

TEST(SvgNumberList, ReadsLeadingNumbers) {
  const struct {
    const char* text;
    std::size_t max;
    std::vector<double> numbers;
    bool more;
  } cases[] = {
      {"0 0 100 100", 5, {0, 0, 100, 100}, false},
      {"1 2 3 4 5 6", 5, {1, 2, 3, 4, 5}, true},
      {"1,2 x 3", 5, {1, 2}, false},
      {"+-1", 5, {}, false},
      {"- 5", 5, {}, false},
      {"1-2", 5, {1, -2}, false},
      {"1.5.5", 5, {1.5, 0.5}, false},
      {"5. .5", 5, {5, 0.5}, false},
      {"1e 2", 5, {1}, false},
      {"1e400 2", 5, {}, false},
      {"\f1\t2\r\n3", 5, {1, 2, 3}, false},
  };
  for (const auto& c : cases) {
    const SvgNumberList got = read_number_list(c.text, c.max);
    EXPECT_EQ(got.numbers, c.numbers) << c.text;
    EXPECT_EQ(got.more, c.more) << c.text;
  }
}

TEST(SvgNumberList, NeverKeepsMoreThanTheCap) {
  std::string text;
  for (int i = 0; i < 200'001; ++i)
    text += "1 ";
  const SvgNumberList got = read_number_list(text, 1'000'000);
  EXPECT_EQ(got.numbers.size(), kSvgNumberListMax);
  EXPECT_TRUE(got.more);
}

}  // namespace
}  // namespace kestrova
