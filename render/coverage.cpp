#include "render/coverage.hpp"

#include <algorithm>

#include "base/saturate.hpp"

namespace kestrova {
namespace {

struct CellWriter {
  Accumulator& acc;
  std::int64_t row_base = 0;
  void add(std::int64_t i, float v) const {
    if (i < 0 || i >= static_cast<std::int64_t>(acc.stride)) return;
    const std::int64_t index = row_base + i;
    if (index < 0 || index >= static_cast<std::int64_t>(acc.cells.size())) return;
    acc.cells[static_cast<std::size_t>(index)] += v;
  }
};

std::int64_t floor_i(float v) {
  return saturating_cast<std::int64_t>(std::floor(v));
}
std::int64_t ceil_i(float v) {
  return saturating_cast<std::int64_t>(std::ceil(v));
}

// One row's share of a piece that runs from x to xn while it falls h.
void deposit_row(CellWriter& w, float x, float xn, float d) {
  const float lo = std::min(x, xn);
  const float hi = std::max(x, xn);
  const std::int64_t i0 = floor_i(lo);
  const std::int64_t i1 = ceil_i(hi);
  if (i1 <= i0 + 1) {
    const float m = (x + xn) / 2 - static_cast<float>(i0);
    w.add(i0, d - d * m);
    w.add(i0 + 1, d * m);
    return;
  }
  const float s = 1 / (hi - lo);
  const float f0 = lo - static_cast<float>(i0);
  const float a0 = 0.5f * s * (1 - f0) * (1 - f0);
  const float f1 = hi - static_cast<float>(i1) + 1;
  const float am = 0.5f * s * f1 * f1;
  w.add(i0, d * a0);
  if (i1 == i0 + 2) {
    w.add(i0 + 1, d * (1 - a0 - am));
  } else {
    const float a1 = s * (1.5f - f0);
    w.add(i0 + 1, d * (a1 - a0));
    for (std::int64_t i = i0 + 2; i <= i1 - 2; ++i)
      w.add(i, d * s);
    const float a2 = a1 + static_cast<float>(i1 - i0 - 3) * s;
    w.add(i1 - 1, d * (1 - a2 - am));
  }
  w.add(i1, d * am);
}

void draw_piece(Accumulator& acc, float xv, float yv, float xw, float yw, float rows) {
  const float d_sign = yw > yv ? 1.0f : -1.0f;
  const bool down = yw > yv;
  const float xt = down ? xv : xw;
  const float yt = down ? yv : yw;
  const float xb = down ? xw : xv;
  const float yb = down ? yw : yv;
  const float slope = (xb - xt) / (yb - yt);
  float x = yt < 0 ? xt - yt * slope : xt;
  const std::int64_t first = std::max<std::int64_t>(floor_i(yt), 0);
  const std::int64_t last = std::min<std::int64_t>(ceil_i(yb), static_cast<std::int64_t>(rows));
  CellWriter w{acc};
  for (std::int64_t j = first; j < last; ++j) {
    const float fj = static_cast<float>(j);
    const float h = std::min(yb, fj + 1) - std::max(yt, fj);
    const float xn = x + slope * h;
    w.row_base = j * static_cast<std::int64_t>(acc.stride);
    deposit_row(w, x, xn, d_sign * h);
    x = xn;
  }
}

}  // namespace

void Accumulator::clear(std::int32_t bx0, std::int32_t by0, std::int32_t bx1, std::int32_t by1,
                        bool direct_buffer) {
  x0 = bx0;
  y0 = by0;
  x1 = bx1;
  y1 = by1;
  direct = direct_buffer;
  const std::int64_t w = std::max<std::int64_t>(std::int64_t{bx1} - bx0, 0);
  const std::int64_t h = std::max<std::int64_t>(std::int64_t{by1} - by0, 0);
  stride = static_cast<std::uint32_t>(direct_buffer ? w : w + 2);
  cells.assign(static_cast<std::size_t>(stride * h), 0.0f);
}

void accumulate_line(Accumulator& acc, float x0, float y0, float x1, float y1) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  const float ya = y0 - static_cast<float>(acc.y0);
  const float yb = y1 - static_cast<float>(acc.y0);
  const float rows = static_cast<float>(std::max(acc.y1 - acc.y0, 0));
  if (ya == yb || std::max(ya, yb) <= 0 || std::min(ya, yb) >= rows) return;
  const float xa = x0 - static_cast<float>(acc.x0);
  const float dx = (x1 - static_cast<float>(acc.x0)) - xa;
  const float w = static_cast<float>(std::max(acc.x1 - acc.x0, 0));
  float ts[4] = {0, 0, 0, 0};
  int n = 1;
  if (dx != 0) {
    for (float edge : {0.0f, w}) {
      const float t = (edge - xa) / dx;
      if (t > 0 && t < 1) ts[n++] = t;
    }
  }
  ts[n++] = 1;
  // Insertion sort: at most four entries.
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && ts[j] < ts[j - 1]; --j)
      std::swap(ts[j], ts[j - 1]);
  const auto clamp_x = [w](float v) { return std::clamp(v, 0.0f, w); };
  for (int k = 0; k + 1 < n; ++k) {
    const float tv = ts[k];
    const float tw = ts[k + 1];
    if (!(tv < tw)) continue;
    const float yv = ya + (yb - ya) * tv;
    const float yw = ya + (yb - ya) * tw;
    if (std::fabs(yv - yw) < 1e-9f || std::max(yv, yw) <= 0 || std::min(yv, yw) >= rows) continue;
    draw_piece(acc, clamp_x(xa + dx * tv), yv, clamp_x(xa + dx * tw), yw, rows);
  }
}

float seg_dist(Vec2 p, Vec2 a, Vec2 b) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float qx = p.x - a.x;
  const float qy = p.y - a.y;
  const float dd = dx * dx + dy * dy;
  const float t = dd > 0 ? std::clamp((qx * dx + qy * dy) / dd, 0.0f, 1.0f) : 0.0f;
  return vec2_length(qx - dx * t, qy - dy * t);
}

void hairline_coverage(float* cells, std::int32_t bx0, std::int32_t by0, std::int32_t bx1,
                       std::int32_t by1, float x0, float y0, float x1, float y1) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  if (bx1 <= bx0 || by1 <= by0) return;
  const std::int64_t width = std::int64_t{bx1} - bx0;
  const std::int64_t r0 = std::max<std::int64_t>(floor_i(std::min(y0, y1) - 1.5f), by0);
  const std::int64_t r1 = std::min<std::int64_t>(ceil_i(std::max(y0, y1) + 1.5f), by1);
  const Vec2 a{x0, y0};
  const Vec2 b{x1, y1};
  for (std::int64_t i = r0; i < r1; ++i) {
    float xmin = std::min(x0, x1);
    float xmax = std::max(x0, x1);
    if (std::fabs(y1 - y0) >= 1e-12f) {
      const auto x_at = [&](float y) {
        const float t = std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f);
        return x0 + (x1 - x0) * t;
      };
      const float fi = static_cast<float>(i);
      const float xa = x_at(fi - 0.5f);
      const float xb = x_at(fi + 1.5f);
      xmin = std::min(xa, xb);
      xmax = std::max(xa, xb);
    }
    const std::int64_t c0 = std::max<std::int64_t>(floor_i(xmin - 1.5f), bx0);
    const std::int64_t c1 = std::min<std::int64_t>(ceil_i(xmax + 1.5f), bx1);
    for (std::int64_t j = c0; j < c1; ++j) {
      const Vec2 centre{static_cast<float>(j) + 0.5f, static_cast<float>(i) + 0.5f};
      const float c = std::clamp(1 - seg_dist(centre, a, b), 0.0f, 1.0f);
      float& cell = cells[(i - by0) * width + (j - bx0)];
      cell = std::max(cell, c);
    }
  }
}

}  // namespace kestrova
