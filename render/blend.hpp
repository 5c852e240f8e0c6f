#pragma once
// The per-pixel formulas of group compositing, kept in one place so every
// renderer that reproduces them copies one source.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "render/pixmap.hpp"

namespace kestrova {

// Separable blend function B(cb, cs) of modes 2..11.
inline float blend_channel(std::uint8_t mode, float cb, float cs) {
  switch (mode) {
    case 2:
      return std::min(cb, cs);
    case 3:
      return cb * cs;
    case 4:
      return std::max(cb, cs);
    case 5:
      return cb + cs - cb * cs;
    case 6: {
      if (cb <= 0.5f) return 2 * cb * cs;
      const float t = 2 * cb - 1;
      return cs + t - cs * t;
    }
    case 7: {
      if (cs <= 0.5f) return 2 * cs * cb;
      const float t = 2 * cs - 1;
      return cb + t - cb * t;
    }
    case 8:
      return std::min(cb + cs, 1.0f);
    case 9:
      return std::max(cb - cs, 0.0f);
    case 10:
      return std::fabs(cb - cs);
    case 11:
      return 1 - cb;
    default:
      return cs;
  }
}

// Group pixel s at opacity alpha onto backdrop b, in blend mode `mode`.
inline void blend_pixel(std::uint8_t mode, const float* s, float alpha, float* b) {
  if (mode <= 1) {
    const float sa = s[3] * alpha;
    if (!(sa > 0)) return;
    for (int c = 0; c < 3; ++c)
      b[c] = s[c] * alpha + b[c] * (1 - sa);
    b[3] = sa + b[3] * (1 - sa);
    return;
  }
  if (!(s[3] > 0)) return;
  const float sp[4] = {s[0] * alpha, s[1] * alpha, s[2] * alpha, s[3] * alpha};
  const float sa = std::min(sp[3], 1.0f);
  const float ba = std::clamp(b[3], 0.0f, 1.0f);
  if (mode == 12 || mode == 13) {
    const float k = mode == 12 ? sa : 1 - sa;
    for (int c = 0; c < 3; ++c)
      b[c] *= k;
    b[3] = ba * k;
    return;
  }
  for (int c = 0; c < 3; ++c) {
    const float cs = sa > 0.000001f ? std::clamp(sp[c] / sa, 0.0f, 1.0f) : 0.0f;
    const float cb = ba > 0.000001f ? std::clamp(b[c] / ba, 0.0f, 1.0f) : 0.0f;
    b[c] = sp[c] * (1 - ba) + b[c] * (1 - sa) + sa * ba * blend_channel(mode, cb, cs);
  }
  b[3] = sa + ba - sa * ba;
}

}  // namespace kestrova
