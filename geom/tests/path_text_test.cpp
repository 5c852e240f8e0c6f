#include "geom/path_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kestrova {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

PathCmd M(float x, float y) {
  return PathCmd::move_to({x, y});
}
PathCmd L(float x, float y) {
  return PathCmd::line_to({x, y});
}
PathCmd Q(float a, float b, float x, float y) {
  return PathCmd::quad_to({a, b}, {x, y});
}
PathCmd C(float a, float b, float c, float d, float x, float y) {
  return PathCmd::cubic_to({a, b}, {c, d}, {x, y});
}
PathCmd Z() {
  return PathCmd::close();
}

// Same tags and the same bits in every point, so -0 and 0 differ.
::testing::AssertionResult same_bits(const Path& got, const Path& want) {
  if (!std::equal(got.tags().begin(), got.tags().end(), want.tags().begin(), want.tags().end())) {
    return ::testing::AssertionFailure()
           << "commands differ: got " << got.size() << " commands, want " << want.size();
  }
  const auto a = got.points();
  const auto b = want.points();
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::bit_cast<std::uint64_t>(a[i]) != std::bit_cast<std::uint64_t>(b[i])) {
      return ::testing::AssertionFailure() << "point " << i << " is (" << a[i].x << ", " << a[i].y
                                           << "), want (" << b[i].x << ", " << b[i].y << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

std::string repeated(std::string_view unit, std::size_t times) {
  std::string s;
  s.reserve(unit.size() * times);
  for (std::size_t i = 0; i < times; ++i)
    s.append(unit);
  return s;
}

TEST(PathText, ReadsEveryFormAndNamesEveryFault) {
  struct Case {
    std::string text;
    Path path;          // expected when `error` is empty
    std::string error;  // the exact message otherwise
  };
  const Case cases[] = {
      // Accepted forms.
      {"M0 0L10 0.5Z", {M(0, 0), L(10, 0.5f), Z()}, ""},
      {"M0 0L10 0.5C1 2 3 4 5 6Z", {M(0, 0), L(10, 0.5f), C(1, 2, 3, 4, 5, 6), Z()}, ""},
      {"Q1 2 3 4", {Q(1, 2, 3, 4)}, ""},
      {"M 1,2 3,4 5,6", {M(1, 2), L(3, 4), L(5, 6)}, ""},
      {" \t\r\nM1,,2\n,3 4\t", {M(1, 2), L(3, 4)}, ""},
      {"L1 2", {L(1, 2)}, ""},
      {"Z", {Z()}, ""},
      {"z z", {Z(), Z()}, ""},
      {"ZM1 2zL3 4", {Z(), M(1, 2), Z(), L(3, 4)}, ""},
      {"", {}, ""},
      {"  ,  ", {}, ""},
      {"M10-5", {M(10, -5)}, ""},
      {"M+1 -.5", {M(1, -0.5f)}, ""},
      {"M1e-5-2", {M(0.00001f, -2)}, ""},
      {"M1E+2 .5", {M(100, 0.5f)}, ""},
      {"M1e-50 -1e-50", {M(0.0f, -0.0f)}, ""},  // underflow keeps its sign
      {"M-0 0", {M(-0.0f, 0)}, ""},
      {"M3.4028235e38 0.1", {M(FLT_MAX, 0.1f)}, ""},
      // Early emission: batches of 8 numbers for M, L and Q, 12 for C; later
      // pairs after an M stay LineTo.
      {"M1 2 3 4 5 6 7 8 9 10", {M(1, 2), L(3, 4), L(5, 6), L(7, 8), L(9, 10)}, ""},
      {"M1 2 3 4 5 6 7 8 M9 10", {M(1, 2), L(3, 4), L(5, 6), L(7, 8), M(9, 10)}, ""},
      // The batch just emitted leaves the letter that follows nothing to do.
      {"M1 2 3 4 5 6 7 8Z", {M(1, 2), L(3, 4), L(5, 6), L(7, 8), Z()}, ""},
      {"Q1 2 3 4 5 6 7 8", {Q(1, 2, 3, 4), Q(5, 6, 7, 8)}, ""},
      {"C1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18",
       {C(1, 2, 3, 4, 5, 6), C(7, 8, 9, 10, 11, 12), C(13, 14, 15, 16, 17, 18)},
       ""},
      // Unexpected characters, the whole character in the message.
      {"m 1 2", {}, "unexpected character 'm' in path data"},
      {"H 10", {}, "unexpected character 'H' in path data"},
      {"A 1 1 0 0 1 2 2", {}, "unexpected character 'A' in path data"},
      {"M1 2l3 4", {}, "unexpected character 'l' in path data"},
      {"M1 2 q", {}, "unexpected character 'q' in path data"},
      {"M1 2 c", {}, "unexpected character 'c' in path data"},
      {"M e5 1", {}, "unexpected character 'e' in path data"},
      {"M 0x10 0", {}, "unexpected character 'x' in path data"},
      {"M inf 0", {}, "unexpected character 'i' in path data"},
      {"M1;2", {}, "unexpected character ';' in path data"},
      {"M1 2é", {}, "unexpected character 'é' in path data"},
      {"M1 2 \xF0\x9F\x99\x82", {}, "unexpected character '\xF0\x9F\x99\x82' in path data"},
      {"\xC2\xA0M1 2", {}, "unexpected character '\xC2\xA0' in path data"},
      {"M1 2\xFF", {}, "unexpected character '\xEF\xBF\xBD' in path data"},
      {"M1 2\xC3", {}, "unexpected character '\xEF\xBF\xBD' in path data"},
      // Number runs.
      {"M 1..2 3", {}, "bad number '1..2'"},
      {"M1.5.5 2", {}, "bad number '1.5.5'"},
      {"M 1e 2", {}, "bad number '1e'"},
      {"M 1e+ 2", {}, "bad number '1e+'"},
      {"M 1e+-2 2", {}, "bad number '1e+'"},
      {"M - 2", {}, "bad number '-'"},
      {"M . 2", {}, "bad number '.'"},
      {"M+-1 2", {}, "bad number '+'"},
      {"M 1e39 0", {}, "number '1e39' is not finite"},
      {"M 0 -3.5E+38", {}, "number '-3.5E+38' is not finite"},
      // Numbers without a command, and after Z.
      {"1 2 M 3 4", {}, "number before the first command"},
      {"1 2", {}, "number before the first command"},
      {"1 2 x", {}, "unexpected character 'x' in path data"},
      // The seventh pending number fails at once, before the rest is read.
      {"1 2 3 4 5 6 7 x", {}, "number before the first command"},
      {"Z 1", {}, "Z takes no numbers"},
      {"Z 1 M", {}, "Z takes no numbers"},
      {"Z 1 x", {}, "unexpected character 'x' in path data"},
      {"Z 1 2 3 4 5 6 7 x", {}, "Z takes no numbers"},
      // Whole groups only.
      {"M", {}, "M needs a multiple of 2 numbers, got 0"},
      {"M L 1 2", {}, "M needs a multiple of 2 numbers, got 0"},
      {"M1 2 3", {}, "M needs a multiple of 2 numbers, got 3"},
      {"L 1 2 3", {}, "L needs a multiple of 2 numbers, got 3"},
      {"L 1 2 3 4 5 6 7 8 9", {}, "L needs a multiple of 2 numbers, got 1"},
      {"M1 2 3 4 5 6 7 8L", {}, "L needs a multiple of 2 numbers, got 0"},
      {"Q1 2 3", {}, "Q needs a multiple of 4 numbers, got 3"},
      {"Q1 2 3 4 5 6", {}, "Q needs a multiple of 4 numbers, got 6"},
      {"Q1 2 3 4 5 6 7 8 9", {}, "Q needs a multiple of 4 numbers, got 1"},
      {"C", {}, "C needs a multiple of 6 numbers, got 0"},
      {"C1 2 3 4 5", {}, "C needs a multiple of 6 numbers, got 5"},
      {"C1 2 3 4 5 6 7 8 9 10 11", {}, "C needs a multiple of 6 numbers, got 11"},
      {"C1 2 3 4 5 6 7 8 9 10 11 12 13 Z", {}, "C needs a multiple of 6 numbers, got 1"},
      {"z C1 2 3 4 5 6 7", {}, "C needs a multiple of 6 numbers, got 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text: \"" + c.text + "\"");
    const auto got = path_from_svg_data(c.text);
    if (c.error.empty()) {
      ASSERT_TRUE(got.has_value()) << got.error();
      EXPECT_TRUE(same_bits(*got, c.path));
    } else {
      ASSERT_FALSE(got.has_value()) << "read " << got->size() << " commands";
      EXPECT_EQ(got.error(), c.error);
    }
  }
}

TEST(PathText, RefusesMoreThanFourMillionCommands) {
  // One MoveTo and 3,999,999 LineTo pairs: exactly at the cap.
  std::string text = "M0 0" + repeated(" 1 2", kMaxPathTextCommands - 1);
  {
    const auto got = path_from_svg_data(text);
    ASSERT_TRUE(got.has_value()) << got.error();
    EXPECT_EQ(got->size(), kMaxPathTextCommands);
    EXPECT_EQ(got->back(), L(1, 2));
  }
  {
    const auto got = path_from_svg_data(text + " 3 4");
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error(), "path has more than 4000000 commands");
  }
  {
    // A closing Z is an emission like any other and is held to the same cap.
    const auto got = path_from_svg_data(text + "Z");
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error(), "path has more than 4000000 commands");
  }
}

TEST(PathText, EmitStepTurnsPendingNumbersIntoCommands) {
  struct Case {
    char command;
    std::vector<float> pending;
    bool continued;
    Path path;          // commands appended to an empty path
    std::string error;  // or the message
  };
  const Case cases[] = {
      {0, {}, false, {}, ""},
      {0, {1}, false, {}, "number before the first command"},
      {'Z', {}, false, {Z()}, ""},
      {'Z', {}, true, {Z()}, ""},
      {'Z', {1, 2}, false, {}, "Z takes no numbers"},
      {'M', {1, 2, 3, 4}, false, {M(1, 2), L(3, 4)}, ""},
      {'M', {1, 2}, true, {L(1, 2)}, ""},
      {'L', {}, true, {}, ""},
      {'L', {}, false, {}, "L needs a multiple of 2 numbers, got 0"},
      {'Q', {1, 2, 3, 4, 5, 6}, true, {}, "Q needs a multiple of 4 numbers, got 6"},
      {'C', {1, 2, 3, 4, 5, 6}, true, {C(1, 2, 3, 4, 5, 6)}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "command '" << (c.command ? c.command : '0') << "' with "
                                      << c.pending.size() << " numbers");
    std::vector<float> pending = c.pending;
    Path path;
    const auto fault = path_data_emit(c.command, pending, c.continued, path);
    EXPECT_EQ(fault.value_or(""), c.error);
    EXPECT_TRUE(same_bits(path, c.path));
    if (!fault) {
      EXPECT_TRUE(pending.empty());
    }
  }
}

TEST(PathText, WritesTheCompactLayout) {
  struct Case {
    Path path;
    std::string text;
  };
  const Case cases[] = {
      {{}, ""},
      {{M(0, 0), L(10, 0.5f), C(1, 2, 3, 4, 5, 6), Z()}, "M0 0L10 0.5C1 2 3 4 5 6Z"},
      {{Z(), M(1, 2), Q(-1.25f, 3, 4, 5), Z(), Z()}, "ZM1 2Q-1.25 3 4 5ZZ"},
      {{M(kNan, -kInf), L(kInf, 1)}, "M0 0L0 1"},
      {{M(-0.0f, 0)}, "M-0 0"},
      {{L(1e-7f, 1e20f)}, "L0.0000001 100000000000000000000"},
      {{L(0.1f, 123.456f)}, "L0.1 123.456"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(path_to_svg_data(c.path), c.text);
  }
  std::string out = "d=";
  path_append_svg_data(out, Path{M(1, 2), Z()});
  EXPECT_EQ(out, "d=M1 2Z");
}

TEST(PathText, NegativeZeroReadsBackNegative) {
  const Path path{M(-0.0f, 1), L(2, -0.0f)};
  const auto back = path_from_svg_data(path_to_svg_data(path));
  ASSERT_TRUE(back.has_value()) << back.error();
  EXPECT_TRUE(same_bits(*back, path));
  EXPECT_TRUE(std::signbit(back->points()[0].x));
}

TEST(PathText, FiniteCoordinatesRoundTripBitIdentical) {
  const float specials[] = {0.0f,
                            -0.0f,
                            0.1f,
                            -0.1f,
                            1e20f,
                            1e-7f,
                            123.456f,
                            16777216.0f,
                            FLT_MAX,
                            -FLT_MAX,
                            FLT_MIN,
                            -FLT_MIN,
                            std::numeric_limits<float>::denorm_min(),
                            -std::numeric_limits<float>::denorm_min(),
                            std::nextafter(FLT_MIN, 0.0f)};
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> pick(0, 9);
  const auto coordinate = [&]() {
    if (pick(rng) < 2) return specials[rng() % std::size(specials)];
    for (;;) {  // any finite bit pattern: subnormals and huge values alike
      const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
      if (std::isfinite(f)) return f;
    }
  };
  for (int round = 0; round < 20; ++round) {
    Path path;
    for (int i = 0; i < 500; ++i) {
      const Vec2 a{coordinate(), coordinate()}, b{coordinate(), coordinate()},
          c{coordinate(), coordinate()};
      switch (pick(rng) % 5) {
        case 0:
          path.move_to(a);
          break;
        case 1:
          path.line_to(a);
          break;
        case 2:
          path.quad_to(a, b);
          break;
        case 3:
          path.cubic_to(a, b, c);
          break;
        default:
          path.close();
          break;
      }
    }
    const std::string text = path_to_svg_data(path);
    const auto back = path_from_svg_data(text);
    ASSERT_TRUE(back.has_value()) << back.error();
    ASSERT_TRUE(same_bits(*back, path)) << "round " << round;
    EXPECT_EQ(path_to_svg_data(*back), text);
  }
}

}  // namespace
}  // namespace kestrova
