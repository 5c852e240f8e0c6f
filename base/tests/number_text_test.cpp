#include "base/number_text.hpp"

#include <gtest/gtest.h>

#include <charconv>

#include <random>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace kestrova {
namespace {

constexpr double kNanD = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfD = std::numeric_limits<double>::infinity();

std::string path_text(float v) {
  std::string s;
  append_path_number(s, v);
  return s;
}

std::string zeros(int n) {
  return std::string(static_cast<std::size_t>(n), '0');
}

TEST(NumberText, WritesEachFormExactly) {
  enum class Form { f32, f64, path };
  struct Case {
    Form form;
    double value;  // narrowed to float for the f32 and path forms
    std::string expected;
  };
  const Case cases[] = {
      // f32: plain for decimal exponents -6..12 with ".0" on whole values.
      {Form::f32, 0.0, "0.0"},
      {Form::f32, -0.0, "-0.0"},
      {Form::f32, kNanD, "0.0"},
      {Form::f32, -kInfD, "0.0"},
      {Form::f32, 1.0, "1.0"},
      {Form::f32, -2.5, "-2.5"},
      {Form::f32, 0.1f, "0.1"},
      {Form::f32, 123.456f, "123.456"},
      {Form::f32, 16777216.0f, "16777216.0"},
      {Form::f32, 1e-6f, "0.000001"},
      {Form::f32, 1.5e-6f, "0.0000015"},
      {Form::f32, 1e-7f, "1e-7"},
      {Form::f32, -1.5e-7f, "-1.5e-7"},
      {Form::f32, 1e12f, "1000000000000.0"},
      {Form::f32, 1.5e12f, "1500000000000.0"},
      {Form::f32, 1e13f, "1e+13"},
      {Form::f32, 1.25e13f, "1.25e+13"},
      {Form::f32, FLT_MAX, "3.4028235e+38"},
      {Form::f32, std::numeric_limits<float>::denorm_min(), "1e-45"},
      // f64: plain for -5..15.
      {Form::f64, 0.0, "0.0"},
      {Form::f64, -0.0, "-0.0"},
      {Form::f64, kNanD, "0.0"},
      {Form::f64, kInfD, "0.0"},
      {Form::f64, 0.1, "0.1"},
      {Form::f64, static_cast<double>(0.1f), "0.10000000149011612"},
      {Form::f64, 1e-5, "0.00001"},
      {Form::f64, 1e-6, "1e-6"},
      {Form::f64, 1e15, "1000000000000000.0"},
      {Form::f64, 1e16, "1e+16"},
      {Form::f64, -1234.5, "-1234.5"},
      {Form::f64, DBL_MAX, "1.7976931348623157e+308"},
      {Form::f64, std::numeric_limits<double>::denorm_min(), "5e-324"},
      // path: shortest digits written out in full, never an exponent.
      {Form::path, 0.0, "0"},
      {Form::path, -0.0, "-0"},
      {Form::path, kNanD, "0"},
      {Form::path, -kInfD, "0"},
      {Form::path, kInfD, "0"},
      {Form::path, 10.0, "10"},
      {Form::path, 0.5, "0.5"},
      {Form::path, -0.5, "-0.5"},
      {Form::path, 0.1f, "0.1"},
      {Form::path, 123.456f, "123.456"},
      {Form::path, 16777216.0f, "16777216"},
      {Form::path, 1e-7f, "0.0000001"},
      {Form::path, 1e20f, "1" + zeros(20)},
      {Form::path, FLT_MAX, "34028235" + zeros(31)},
      {Form::path, -FLT_MAX, "-34028235" + zeros(31)},
      {Form::path, std::numeric_limits<float>::denorm_min(), "0." + zeros(44) + "1"},
  };
  for (const Case& c : cases) {
    std::string got;
    switch (c.form) {
      case Form::f32:
        got = f32_text(static_cast<float>(c.value));
        break;
      case Form::f64:
        got = f64_text(c.value);
        break;
      case Form::path:
        got = path_text(static_cast<float>(c.value));
        break;
    }
    EXPECT_EQ(got, c.expected) << "form " << static_cast<int>(c.form) << " value " << c.value;
  }
}

TEST(NumberText, ParsesF32WithCorrectRoundingAndTheGrammar) {
  struct Case {
    const char* text;
    NumberParse result;
    float value;  // bit pattern compared when ok
  };
  const float denorm = std::numeric_limits<float>::denorm_min();
  const Case cases[] = {
      {"1", NumberParse::ok, 1.0f},
      {"+1", NumberParse::ok, 1.0f},
      {"-1.5", NumberParse::ok, -1.5f},
      {"-0", NumberParse::ok, -0.0f},
      {".5", NumberParse::ok, 0.5f},
      {"0.1", NumberParse::ok, 0.1f},
      {"0.100000001490116119384765625", NumberParse::ok, 0.1f},
      {"1e-5", NumberParse::ok, 1e-5f},
      {"1E+2", NumberParse::ok, 100.0f},
      {"16777217", NumberParse::ok, 16777216.0f},  // tie goes to even
      {"16777219", NumberParse::ok, 16777220.0f},
      {"3.4028235e38", NumberParse::ok, FLT_MAX},
      {"1e-45", NumberParse::ok, denorm},
      {"8e-46", NumberParse::ok, denorm},
      {"0e99999", NumberParse::ok, 0.0f},
      // Underflow reads as a zero of the written sign.
      {"7e-46", NumberParse::ok, 0.0f},
      {"1e-50", NumberParse::ok, 0.0f},
      {"-1e-50", NumberParse::ok, -0.0f},
      {"0.00001e-99999999999", NumberParse::ok, 0.0f},
      // Overflow is not an underflow, however the digits sit.
      {"1e39", NumberParse::overflow, 0},
      {"-1e39", NumberParse::overflow, 0},
      {"3.4028236e38", NumberParse::overflow, 0},
      {"100e37", NumberParse::overflow, 0},
      {"1e99999999999", NumberParse::overflow, 0},
      // Not the grammar.
      {"", NumberParse::bad, 0},
      {"+", NumberParse::bad, 0},
      {"-", NumberParse::bad, 0},
      {".", NumberParse::bad, 0},
      {"+-1", NumberParse::bad, 0},
      {"1e", NumberParse::bad, 0},
      {"1e+", NumberParse::bad, 0},
      {"e5", NumberParse::bad, 0},
      {"1..2", NumberParse::bad, 0},
      {"1.5.5", NumberParse::bad, 0},
      {" 1", NumberParse::bad, 0},
      {"1 ", NumberParse::bad, 0},
      {"inf", NumberParse::bad, 0},
      {"nan", NumberParse::bad, 0},
      {"0x10", NumberParse::bad, 0},
  };
  for (const Case& c : cases) {
    float out = 42.0f;
    EXPECT_EQ(parse_f32(c.text, out), c.result) << c.text;
    if (c.result == NumberParse::ok) {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(out), std::bit_cast<std::uint32_t>(c.value))
          << c.text << " read as " << out;
    } else {
      EXPECT_EQ(out, 42.0f) << c.text << ": a failed parse leaves the output alone";
    }
  }
}

TEST(NumberText, ParsesF64) {
  struct Case {
    const char* text;
    NumberParse result;
    double value;
  };
  const Case cases[] = {
      {"0.1", NumberParse::ok, 0.1},
      {"+1.5", NumberParse::ok, 1.5},
      {"-0.0", NumberParse::ok, -0.0},
      {"0.10000000149011612", NumberParse::ok, static_cast<double>(0.1f)},
      {"4.9e-324", NumberParse::ok, std::numeric_limits<double>::denorm_min()},
      {"1e-400", NumberParse::ok, 0.0},
      {"-1e-400", NumberParse::ok, -0.0},
      {"1e39", NumberParse::ok, 1e39},
      {"1e309", NumberParse::overflow, 0},
      {"1e", NumberParse::bad, 0},
      {"+-1", NumberParse::bad, 0},
  };
  for (const Case& c : cases) {
    double out = 42.0;
    EXPECT_EQ(parse_f64(c.text, out), c.result) << c.text;
    if (c.result == NumberParse::ok) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(out), std::bit_cast<std::uint64_t>(c.value)) << c.text;
    }
  }
}

TEST(NumberText, EveryFormReadsBackBitIdentical) {
  const float samples[] = {
      0.1f,        -0.0f,    1e-7f,    1e20f,
      FLT_MAX,     -FLT_MAX, FLT_MIN,  std::numeric_limits<float>::denorm_min(),
      16777216.0f, 123.456f, 3.0e-39f, -7.5e12f};
  for (float v : samples) {
    for (const std::string& text : {f32_text(v), path_text(v)}) {
      float back = 0;
      ASSERT_EQ(parse_f32(text, back), NumberParse::ok) << text;
      EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(v)) << text;
    }
    const double d = static_cast<double>(v) / 3.0;
    double back = 0;
    ASSERT_EQ(parse_f64(f64_text(d), back), NumberParse::ok) << f64_text(d);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(d)) << f64_text(d);
  }
}

// Short decimals take a quick exact route; it must round exactly as the
// general correctly rounded parser does, digit counts and exponents near its
// limits included.
TEST(NumberText, QuickRouteMatchesTheGeneralParser) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> digit(0, 9), len(1, 12), point(0, 12), exp(-14, 14);
  for (int n = 0; n < 200000; ++n) {
    std::string text;
    const int digits = len(rng);
    const int dot = point(rng);
    for (int k = 0; k < digits; ++k) {
      if (k == dot) text.push_back('.');
      text.push_back(static_cast<char>('0' + digit(rng)));
    }
    if (n % 3 == 0) text += "e" + std::to_string(exp(rng));
    float f_ref = 0, f = 0;
    double d_ref = 0, d = 0;
    std::from_chars(text.data(), text.data() + text.size(), f_ref);
    std::from_chars(text.data(), text.data() + text.size(), d_ref);
    ASSERT_EQ(parse_f32(text, f), NumberParse::ok) << text;
    ASSERT_EQ(parse_f64(text, d), NumberParse::ok) << text;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(f), std::bit_cast<std::uint32_t>(f_ref)) << text;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(d), std::bit_cast<std::uint64_t>(d_ref)) << text;
  }
}

}  // namespace
}  // namespace kestrova
