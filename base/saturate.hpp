#pragma once
// Saturating arithmetic. A plain float-to-integer cast is undefined out of
// range, and frame and count arithmetic must clamp rather than wrap, so every
// such conversion in the system goes through these helpers.

#include <concepts>
#include <limits>
#include <type_traits>
#include <utility>

namespace kestrova {

// Converts a float to Int, truncating toward zero; NaN gives 0, values beyond
// the range give the nearest limit.
template <std::integral Int, std::floating_point F>
constexpr Int saturating_cast(F v) noexcept {
  if (v != v) return 0;
  // Both limits are exact powers of two (or zero) in any binary float, so the
  // comparisons below are exact.
  constexpr F lo = static_cast<F>(std::numeric_limits<Int>::min());
  constexpr F hi_excl = static_cast<F>(std::numeric_limits<Int>::max() / 2 + 1) * F(2);
  if (v <= lo) return std::numeric_limits<Int>::min();
  if (v >= hi_excl) return std::numeric_limits<Int>::max();
  return static_cast<Int>(v);
}

// Converts between integer types, clamping to the target's range.
template <std::integral To, std::integral From>
constexpr To saturating_int(From v) noexcept {
  if (std::in_range<To>(v)) return static_cast<To>(v);
  if constexpr (std::is_signed_v<From>) {
    if (v < 0) return std::numeric_limits<To>::min();
  }
  return std::numeric_limits<To>::max();
}

template <std::integral T>
constexpr T saturating_add(T a, T b) noexcept {
  T r;
  if (!__builtin_add_overflow(a, b, &r)) return r;
  if constexpr (std::is_signed_v<T>) {
    return b < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
  } else {
    return std::numeric_limits<T>::max();
  }
}

template <std::integral T>
constexpr T saturating_sub(T a, T b) noexcept {
  T r;
  if (!__builtin_sub_overflow(a, b, &r)) return r;
  if constexpr (std::is_signed_v<T>) {
    return b > 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
  } else {
    return 0;
  }
}

template <std::integral T>
constexpr T saturating_mul(T a, T b) noexcept {
  T r;
  if (!__builtin_mul_overflow(a, b, &r)) return r;
  if constexpr (std::is_signed_v<T>) {
    return (a < 0) != (b < 0) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
  } else {
    return std::numeric_limits<T>::max();
  }
}

}  // namespace kestrova
