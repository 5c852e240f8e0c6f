#include "libs/image_codecs/half_float.hpp"

#include <bit>

namespace kestrova {

float f16_to_f32(std::uint16_t h) {
  const std::uint32_t sign = std::uint32_t{h & 0x8000u} << 16;
  const std::uint32_t exp = (h >> 10) & 0x1F;
  std::uint32_t mant = h & 0x3FF;
  if (exp == 0x1F) {
    // Infinity, or NaN made quiet with its payload kept.
    const std::uint32_t quiet = mant != 0 ? 0x400000u : 0u;
    return std::bit_cast<float>(sign | 0x7F800000u | quiet | (mant << 13));
  }
  if (exp != 0) return std::bit_cast<float>(sign | ((exp + 112) << 23) | (mant << 13));
  if (mant == 0) return std::bit_cast<float>(sign);
  // Subnormal half: normalise into a binary32 normal.
  int e = -1;
  do {
    ++e;
    mant <<= 1;
  } while ((mant & 0x400) == 0);
  return std::bit_cast<float>(sign | static_cast<std::uint32_t>(112 - e) << 23 |
                              ((mant & 0x3FF) << 13));
}

std::uint16_t f32_to_f16(float f) {
  const std::uint32_t x = std::bit_cast<std::uint32_t>(f);
  const std::uint16_t sign = static_cast<std::uint16_t>((x >> 16) & 0x8000);
  const std::uint32_t exp = (x >> 23) & 0xFF;
  const std::uint32_t mant = x & 0x7FFFFF;
  if (exp == 0xFF) {
    if (mant == 0) return sign | 0x7C00;
    return static_cast<std::uint16_t>(sign | 0x7E00 | (mant >> 13));
  }
  const int e = static_cast<int>(exp) - 127 + 15;
  if (e >= 0x1F) return sign | 0x7C00;
  if (e <= 0) {
    // Subnormal or zero result: shift the full significand, round to even.
    if (e < -10) return sign;
    const std::uint32_t m = mant | 0x800000;
    const int shift = 14 - e;
    std::uint32_t half = m >> shift;
    const std::uint32_t rest = m & ((1u << shift) - 1);
    const std::uint32_t mid = 1u << (shift - 1);
    if (rest > mid || (rest == mid && (half & 1))) ++half;
    return static_cast<std::uint16_t>(sign | half);
  }
  std::uint32_t half = (static_cast<std::uint32_t>(e) << 10) | (mant >> 13);
  const std::uint32_t rest = mant & 0x1FFF;
  if (rest > 0x1000 || (rest == 0x1000 && (half & 1))) ++half;  // may carry into infinity
  return static_cast<std::uint16_t>(sign | half);
}

}  // namespace kestrova
