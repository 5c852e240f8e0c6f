#include "geom/affine.hpp"

#include <cmath>
#include <limits>

namespace kestrova {

namespace {

bool all_finite(const std::array<float, 4>& v) {
  for (float f : v) {
    if (!std::isfinite(f)) return false;
  }
  return true;
}

// One axis of the 9-slice stretch: the middle piece takes the stretch, the
// outer pieces keep their slope, and a collapsed piece borrows the overall one.
float nine_slice_map_value(const std::array<float, 4>& s, const std::array<float, 4>& t, float v) {
  std::size_t i = 2;  // NaN lands here too
  if (v < s[1]) {
    i = 0;
  } else if (v <= s[2]) {
    i = 1;
  }
  const float span = s[i + 1] - s[i];
  const float slope =
      span > 1e-6f ? (t[i + 1] - t[i]) / span
                   : (t[3] - t[0]) / std::fmax(s[3] - s[0], std::numeric_limits<float>::min());
  // Piece 0 is anchored at the first guide so the corner stays put as the
  // middle stretches.
  const std::size_t anchor = i == 0 ? 1 : i;
  return v * slope + (t[anchor] - s[anchor] * slope);
}

}  // namespace

Affine affine_mul(const Affine& a, const Affine& b) {
  const auto& p = a.m;
  const auto& q = b.m;
  return {{
      p[0] * q[0] + p[2] * q[1],
      p[1] * q[0] + p[3] * q[1],
      p[0] * q[2] + p[2] * q[3],
      p[1] * q[2] + p[3] * q[3],
      p[0] * q[4] + p[2] * q[5] + p[4],
      p[1] * q[4] + p[3] * q[5] + p[5],
  }};
}

std::optional<Affine> affine_inverse(const Affine& a) {
  const auto& m = a.m;
  const float det = m[0] * m[3] - m[1] * m[2];
  if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return std::nullopt;
  const float k = 1 / det;
  Affine r;
  r.m[0] = m[3] * k;
  r.m[1] = -m[1] * k;
  r.m[2] = -m[2] * k;
  r.m[3] = m[0] * k;
  r.m[4] = -(r.m[0] * m[4] + r.m[2] * m[5]);
  r.m[5] = -(r.m[1] * m[4] + r.m[3] * m[5]);
  if (!affine_is_finite(r)) return std::nullopt;
  return r;
}

AffineParts affine_decompose(const Affine& a) {
  const auto& m = a.m;
  AffineParts p;
  p.x = m[4];
  p.y = m[5];
  p.sx = std::hypot(m[0], m[1]);
  const float det = m[0] * m[3] - m[1] * m[2];
  if (p.sx > 1e-12f) {
    p.rotation = std::atan2(m[1], m[0]);
    p.sy = det / p.sx;
    p.skew = std::fabs(det) > 1e-12f ? (m[0] * m[2] + m[1] * m[3]) / det : 0.0f;
  } else {
    // No usable x axis (or NaN): read the rotation off the y axis instead.
    p.rotation = std::atan2(-m[2], m[3]);
    p.sy = std::hypot(m[2], m[3]);
    p.skew = 0;
  }
  return p;
}

Affine affine_from_components(const AffineParts& p) {
  const float s = std::sin(p.rotation);
  const float k = std::cos(p.rotation);
  return {{p.sx * k, p.sx * s, p.sy * (p.skew * k - s), p.sy * (p.skew * s + k), p.x, p.y}};
}

bool affine_is_finite(const Affine& a) {
  for (float f : a.m) {
    if (!std::isfinite(f)) return false;
  }
  return true;
}

Rect rect_transformed_bounds(const Rect& rect, const Affine& a) {
  if (!(rect.max_x >= rect.min_x) || !(rect.max_y >= rect.min_y)) return rect;
  Rect r;
  r.add(a.apply({rect.min_x, rect.min_y}));
  r.add(a.apply({rect.max_x, rect.min_y}));
  r.add(a.apply({rect.max_x, rect.max_y}));
  r.add(a.apply({rect.min_x, rect.max_y}));
  return r;
}

std::optional<NineSliceAxis> nine_slice_axis(float src_min, float guide_a, float guide_b,
                                             float src_max, float scale) {
  if (!all_finite({src_min, guide_a, guide_b, src_max}) || !std::isfinite(scale)) {
    return std::nullopt;
  }
  if (src_min >= src_max || scale < 0) return std::nullopt;
  const float g1 = std::fmin(std::fmax(guide_a, src_min), src_max);
  const float g2 = std::fmin(std::fmax(guide_b, g1), src_max);
  const float t0 = scale * src_min;
  const float t3 = scale * src_max;
  float left = g1 - src_min;
  float right = src_max - g2;
  // Corners keep their size unless the target cannot hold both of them.
  const float corners = left + right;
  if (corners > 0 && t3 - t0 < corners) {
    const float f = (t3 - t0) / corners;
    left *= f;
    right *= f;
  }
  NineSliceAxis axis{{src_min, g1, g2, src_max}, {t0, t0 + left, t3 - right, t3}};
  if (!all_finite(axis.dst)) return std::nullopt;
  return axis;
}

Vec2 nine_slice_map_point(const NineSliceMap& map, float x, float y) {
  return {nine_slice_map_value(map.src_x, map.dst_x, x),
          nine_slice_map_value(map.src_y, map.dst_y, y)};
}

}  // namespace kestrova
