#include "base/saturate.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace kestrova {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Saturate, FloatToIntegerClampsAndTruncates) {
  struct Case {
    double v;
    std::int32_t i32;
    std::uint32_t u32;
    std::int64_t i64;
    std::uint8_t u8;
  };
  constexpr auto i32max = std::numeric_limits<std::int32_t>::max();
  constexpr auto i32min = std::numeric_limits<std::int32_t>::min();
  constexpr auto u32max = std::numeric_limits<std::uint32_t>::max();
  constexpr auto i64max = std::numeric_limits<std::int64_t>::max();
  constexpr auto i64min = std::numeric_limits<std::int64_t>::min();
  const Case cases[] = {
      {0.0, 0, 0, 0, 0},
      {-0.0, 0, 0, 0, 0},
      {2.9, 2, 2, 2, 2},
      {-2.9, -2, 0, -2, 0},
      {kNaN, 0, 0, 0, 0},
      {kInf, i32max, u32max, i64max, 255},
      {-kInf, i32min, 0, i64min, 0},
      {255.5, 255, 255, 255, 255},
      {256.0, 256, 256, 256, 255},
      {2147483647.0, i32max, 2147483647u, 2147483647, 255},
      {2147483648.0, i32max, 2147483648u, 2147483648LL, 255},
      {-2147483649.0, i32min, 0, -2147483649LL, 0},
      {4294967296.0, i32max, u32max, 4294967296LL, 255},
      {9.3e18, i32max, u32max, i64max, 255},
      {-9.3e18, i32min, 0, i64min, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(saturating_cast<std::int32_t>(c.v), c.i32) << c.v;
    EXPECT_EQ(saturating_cast<std::uint32_t>(c.v), c.u32) << c.v;
    EXPECT_EQ(saturating_cast<std::int64_t>(c.v), c.i64) << c.v;
    EXPECT_EQ(saturating_cast<std::uint8_t>(c.v), c.u8) << c.v;
  }
  EXPECT_EQ(saturating_cast<std::uint64_t>(1.8446744073709552e19), UINT64_MAX);
  EXPECT_EQ(saturating_cast<std::int32_t>(3.5e9f), INT32_MAX);
}

TEST(Saturate, IntegerArithmeticClamps) {
  EXPECT_EQ(saturating_add<std::uint32_t>(UINT32_MAX - 1, 5), UINT32_MAX);
  EXPECT_EQ(saturating_add<std::int32_t>(INT32_MIN, -1), INT32_MIN);
  EXPECT_EQ(saturating_add<std::int32_t>(3, 4), 7);
  EXPECT_EQ(saturating_sub<std::uint32_t>(3, 5), 0u);
  EXPECT_EQ(saturating_sub<std::int64_t>(INT64_MIN, 1), INT64_MIN);
  EXPECT_EQ(saturating_sub<std::int64_t>(INT64_MAX, -1), INT64_MAX);
  EXPECT_EQ(saturating_mul<std::uint64_t>(1ULL << 40, 1ULL << 40), UINT64_MAX);
  EXPECT_EQ(saturating_mul<std::int32_t>(-65536, 65536), INT32_MIN);
  EXPECT_EQ(saturating_mul<std::int32_t>(-3, -4), 12);
  EXPECT_EQ(saturating_int<std::uint8_t>(-5), 0);
  EXPECT_EQ(saturating_int<std::uint8_t>(300), 255);
  EXPECT_EQ(saturating_int<std::int16_t>(std::uint64_t{1} << 40), INT16_MAX);
  EXPECT_EQ(saturating_int<std::int16_t>(-40000), INT16_MIN);
}

}  // namespace
}  // namespace kestrova
