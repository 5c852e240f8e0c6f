#include "doc/warp_mesh.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

#include "base/saturate.hpp"

namespace kestrova {
namespace {

// Cells along one axis for an extent, given the cell size; held to 1..cells.
std::uint32_t cells_for(float extent, float size, std::uint32_t cells) {
  const float n = std::ceil(extent / size);
  if (!std::isfinite(n) || n == 0) return 1;
  return std::clamp(saturating_cast<std::uint32_t>(n), std::uint32_t{1}, cells);
}

// Cell index along one axis: floor of the fraction times the count, held to
// 0..count − 1, a non-finite value giving 0.
std::uint32_t cell_index(float v, float lo, float hi, std::uint32_t count) {
  if (count == 0) return 0;
  const float f = std::floor((v - lo) / (hi - lo) * static_cast<float>(count));
  if (!std::isfinite(f) || f <= 0) return 0;
  return std::min(saturating_cast<std::uint32_t>(f), count - 1);
}

struct Cell {
  std::uint32_t k = 0;  // column
  std::uint32_t j = 0;  // row
  std::uint32_t a = 0;  // top-left vertex
  std::uint32_t b = 0;  // the vertex below a
  bool even() const { return (k + j) % 2 == 0; }
};

Cell cell_at(const WarpGrid& g, float x, float y) {
  Cell c;
  c.k = cell_index(x, g.min_x, g.max_x, g.columns);
  c.j = cell_index(y, g.min_y, g.max_y, g.rows);
  c.a = c.j * (g.columns + 1) + c.k;
  c.b = c.a + g.columns + 1;
  return c;
}

float grid_line(std::uint32_t k, std::uint32_t count, float lo, float hi) {
  if (k >= count) return hi;
  return static_cast<float>(k) * (hi - lo) / static_cast<float>(count) + lo;
}

// The inner grid lines 1..count − 1 that may lie strictly between a and b.
// A line outside that range gives a parameter outside (0, 1) anyway (the
// float operations are monotone), so skipping it changes nothing; the
// margin of one line on each side absorbs the rounding of the cell index.
struct LineSpan {
  std::uint32_t first = 1;
  std::uint32_t last = 0;
};

LineSpan lines_between(float a, float b, float lo, float hi, std::uint32_t count) {
  const LineSpan all{1, count - 1};
  // Unlike cell_index, a cell beyond the far side stays there.
  auto cell = [&](float v) -> std::optional<std::uint32_t> {
    const float f = std::floor((v - lo) / (hi - lo) * static_cast<float>(count));
    if (std::isnan(f)) return std::nullopt;
    if (f <= 0) return 0;
    return std::min(saturating_cast<std::uint32_t>(f), count - 1);
  };
  const std::optional<std::uint32_t> ca = cell(std::min(a, b));
  const std::optional<std::uint32_t> cb = cell(std::max(a, b));
  if (!ca || !cb) return all;
  return {std::max(*ca, std::uint32_t{2}) - 1, std::min(*cb + 2, count - 1)};
}

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

// Four little-endian bytes of v, whatever the host's byte order.
inline std::uint64_t fnv_u32(std::uint64_t h, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    h ^= (v >> (8 * i)) & 0xffu;
    h *= kFnvPrime;
  }
  return h;
}

}  // namespace

std::optional<WarpGrid> warp_grid_for_path(const Path& path, std::uint32_t resolution) {
  const Rect r = path_bounds(path);
  if (!std::isfinite(r.min_x) || !std::isfinite(r.min_y) || !std::isfinite(r.max_x) ||
      !std::isfinite(r.max_y)) {
    return std::nullopt;
  }
  if (r.min_x > r.max_x || r.min_y > r.max_y) return std::nullopt;
  const float reach =
      std::max({std::fabs(r.min_x), std::fabs(r.min_y), std::fabs(r.max_x), std::fabs(r.max_y)});
  if (reach > kWarpGridMaxCoordinate) return std::nullopt;

  WarpGrid g{r.min_x, r.min_y, r.max_x, r.max_y, 1, 1};
  // A flat axis is widened to one unit so that its cells have a height.
  if (g.max_x - g.min_x < 1) {
    const float mid = (g.min_x + g.max_x) * 0.5f;
    g.min_x = mid - 0.5f;
    g.max_x = mid + 0.5f;
  }
  if (g.max_y - g.min_y < 1) {
    const float mid = (g.min_y + g.max_y) * 0.5f;
    g.min_y = mid - 0.5f;
    g.max_y = mid + 0.5f;
  }
  const std::uint32_t cells = std::clamp(resolution, std::uint32_t{2}, kWarpGridMaxCells);
  const float width = g.max_x - g.min_x;
  const float height = g.max_y - g.min_y;
  const float size = std::max(width, height) / static_cast<float>(cells);
  g.columns = cells_for(width, size, cells);
  g.rows = cells_for(height, size, cells);
  return g;
}

float warp_grid_column_x(const WarpGrid& grid, std::uint32_t k) {
  return grid_line(k, grid.columns, grid.min_x, grid.max_x);
}

float warp_grid_row_y(const WarpGrid& grid, std::uint32_t i) {
  return grid_line(i, grid.rows, grid.min_y, grid.max_y);
}

std::vector<Vec2> warp_grid_vertices(const WarpGrid& grid) {
  std::vector<Vec2> out;
  out.reserve(static_cast<std::size_t>(grid.columns + 1) * (grid.rows + 1));
  for (std::uint32_t i = 0; i <= grid.rows; ++i) {
    const float y = warp_grid_row_y(grid, i);
    for (std::uint32_t k = 0; k <= grid.columns; ++k)
      out.push_back({warp_grid_column_x(grid, k), y});
  }
  return out;
}

std::vector<WarpTriangle> warp_grid_triangles(const WarpGrid& grid) {
  std::vector<WarpTriangle> out;
  out.reserve(2 * static_cast<std::size_t>(grid.columns) * grid.rows);
  for (std::uint32_t j = 0; j < grid.rows; ++j) {
    for (std::uint32_t k = 0; k < grid.columns; ++k) {
      const std::uint32_t a = j * (grid.columns + 1) + k;
      const std::uint32_t b = a + grid.columns + 1;
      if ((k + j) % 2 == 0) {
        out.push_back({a, a + 1, b + 1});
        out.push_back({a, b + 1, b});
      } else {
        out.push_back({a, a + 1, b});
        out.push_back({a + 1, b + 1, b});
      }
    }
  }
  return out;
}

WarpTriangle warp_grid_triangle_at(const WarpGrid& grid, float x, float y) {
  const Cell c = cell_at(grid, x, y);
  const float x0 = warp_grid_column_x(grid, c.k);
  const float x1 = warp_grid_column_x(grid, c.k + 1);
  const float y0 = warp_grid_row_y(grid, c.j);
  const float y1 = warp_grid_row_y(grid, c.j + 1);
  // Not held to the cell: a point beyond the border is extrapolated.
  const float u = (x - x0) / std::max(x1 - x0, 1e-12f);
  const float v = (y - y0) / std::max(y1 - y0, 1e-12f);
  if (c.even()) {
    if (u >= v) return {c.a, c.a + 1, c.b + 1};
    return {c.a, c.b + 1, c.b};
  }
  if (u + v <= 1) return {c.a, c.a + 1, c.b};
  return {c.a + 1, c.b + 1, c.b};
}

void segment_grid_crossings(const WarpGrid& grid, float x0, float y0, float x1, float y1,
                            std::vector<float>& out) {
  out.clear();
  const float dx = x1 - x0;
  const float dy = y1 - y0;
  if (dx != 0 && grid.columns >= 2) {
    const LineSpan span = lines_between(x0, x1, grid.min_x, grid.max_x, grid.columns);
    for (std::uint32_t k = span.first; k <= span.last; ++k) {
      const float t = (warp_grid_column_x(grid, k) - x0) / dx;
      if (t > 0 && t < 1) out.push_back(t);
    }
  }
  if (dy != 0 && grid.rows >= 2) {
    const LineSpan span = lines_between(y0, y1, grid.min_y, grid.max_y, grid.rows);
    for (std::uint32_t i = span.first; i <= span.last; ++i) {
      const float t = (warp_grid_row_y(grid, i) - y0) / dy;
      if (t > 0 && t < 1) out.push_back(t);
    }
  }
  std::sort(out.begin(), out.end());
  std::size_t kept = 0;
  for (const float t : out) {
    if (kept > 0 && t - out[kept - 1] < 1e-6f) continue;
    out[kept++] = t;
  }
  out.resize(kept);

  // Each piece between line crossings lies in one cell, where it can cross
  // that cell's diagonal once more.
  const std::size_t line_count = out.size();
  float a = 0;
  for (std::size_t n = 0; n <= line_count; ++n) {
    const float b = n < line_count ? out[n] : 1.0f;
    const float m = (a + b) * 0.5f;
    const Cell c = cell_at(grid, x0 + dx * m, y0 + dy * m);
    const float left = warp_grid_column_x(grid, c.k);
    const float right = warp_grid_column_x(grid, c.k + 1);
    const float top = warp_grid_row_y(grid, c.j);
    const float bottom = warp_grid_row_y(grid, c.j + 1);
    const Vec2 d0 = c.even() ? Vec2{left, top} : Vec2{right, top};
    const Vec2 d1 = c.even() ? Vec2{right, bottom} : Vec2{left, bottom};
    const Vec2 e = d1 - d0;
    const float den = dx * e.y - e.x * dy;
    if (std::fabs(den) > 1e-12f) {
      const float s = ((d0.x - x0) * e.y - (d0.y - y0) * e.x) / den;
      if (a + 1e-6f < s && s < b - 1e-6f) out.push_back(s);
    }
    a = b;
  }
  if (out.size() != line_count) std::sort(out.begin(), out.end());
}

Vec2 warp_point_rigid_mls(std::span<const WarpPin> pins, float x, float y) {
  const Vec2 unmoved{x, y};
  if (pins.empty()) return unmoved;
  const double vx = x;
  const double vy = y;

  // Weights go in one pass; a pin sitting on the point decides at once.
  double w_sum = 0;
  double px = 0, py = 0, qx = 0, qy = 0;
  for (const WarpPin& pin : pins) {
    const double ex = static_cast<double>(pin.rest.x) - vx;
    const double ey = static_cast<double>(pin.rest.y) - vy;
    const double d = ex * ex + ey * ey;
    if (d < 1e-12) return pin.at;
    const double w = 1.0 / d;
    w_sum += w;
    px += w * pin.rest.x;
    py += w * pin.rest.y;
    qx += w * pin.at.x;
    qy += w * pin.at.y;
  }
  if (!(w_sum > 0) || !std::isfinite(w_sum)) return unmoved;
  px /= w_sum;
  py /= w_sum;
  qx /= w_sum;
  qy /= w_sum;

  double cx = 0, cy = 0;
  for (const WarpPin& pin : pins) {
    const double ex = static_cast<double>(pin.rest.x) - vx;
    const double ey = static_cast<double>(pin.rest.y) - vy;
    const double w = 1.0 / (ex * ex + ey * ey);
    const double hpx = pin.rest.x - px;
    const double hpy = pin.rest.y - py;
    const double hqx = pin.at.x - qx;
    const double hqy = pin.at.y - qy;
    cx += w * (hpx * hqx + hpy * hqy);
    cy += w * (hpx * hqy - hpy * hqx);
  }
  double c = 1, s = 0;
  const double len = std::hypot(cx, cy);
  if (std::isfinite(len) && len > 1e-18) {
    c = cx / len;
    s = cy / len;
  }
  const double rx = vx - px;
  const double ry = vy - py;
  const Vec2 out{static_cast<float>(qx + (c * rx - s * ry)),
                 static_cast<float>(qy + (s * rx + c * ry))};
  if (!std::isfinite(out.x) || !std::isfinite(out.y)) return unmoved;
  return out;
}

std::uint64_t path_hash(const Path& path) {
  std::uint64_t h = kFnvOffset;
  const std::span<const Vec2> points = path.points();
  std::size_t p = 0;
  for (const PathTag tag : path.tags()) {
    h = fnv_u32(h, static_cast<std::uint32_t>(tag) + 1);
    for (int i = path_tag_points(tag); i > 0; --i, ++p) {
      h = fnv_u32(h, std::bit_cast<std::uint32_t>(points[p].x));
      h = fnv_u32(h, std::bit_cast<std::uint32_t>(points[p].y));
    }
  }
  return h;
}

}  // namespace kestrova
