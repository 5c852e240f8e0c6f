#include "geom/coverage_contours.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace kestrova {
namespace {

constexpr float kInside = 0.5f;
constexpr std::uint32_t kNoLink = std::numeric_limits<std::uint32_t>::max();

bool covered(float v) {
  return v >= kInside;
}

// Where the 0.5 level crosses the edge from a sample of value va to the next
// one of value vb, as a fraction of the way. An infinite sample can make the
// quotient NaN; the crossing then takes the midpoint, as a flat edge does.
float crossing_fraction(float va, float vb) {
  const float diff = vb - va;
  if (!(std::fabs(diff) > 1e-9f)) return 0.5f;
  const float u = (kInside - va) / diff;
  if (u != u) return 0.5f;
  return u < 0 ? 0.0f : (u > 1 ? 1.0f : u);
}

// One sample row, reading 0 off the grid on every side, so that cells and
// edges along the border see the outside as uncovered.
struct Row {
  const float* data = nullptr;  // null for rows outside the grid
  std::int64_t width = 0;

  float at(std::int64_t x) const { return data && x >= 0 && x < width ? data[x] : 0.0f; }
};

Row grid_row(std::span<const float> values, std::int64_t width, std::int64_t height,
             std::int64_t y) {
  if (y < 0 || y >= height) return {nullptr, width};
  return {values.data() + y * width, width};
}

// The crossing edges, numbered in the order the tracer starts contours from:
// by y, then x, then horizontal before vertical. Each edge keeps its crossing
// point and the edge its contour continues to.
struct CrossingEdges {
  std::vector<Vec2> points;
  std::vector<std::uint32_t> next;

  std::uint32_t add(Vec2 p) {
    points.push_back(p);
    next.push_back(kNoLink);
    return static_cast<std::uint32_t>(points.size() - 1);
  }
};

// The crossing on the horizontal edge from (x, y) to (x + 1, y), and on the
// vertical one from (x, y) to (x, y + 1). Coordinates are summed in doubles
// so that wide grids lose no more than the final rounding.
Vec2 horizontal_crossing(std::int64_t x, std::int64_t y, float va, float vb) {
  const double u = crossing_fraction(va, vb);
  return {static_cast<float>(static_cast<double>(x) + 0.5 + u),
          static_cast<float>(static_cast<double>(y) + 0.5)};
}
Vec2 vertical_crossing(std::int64_t x, std::int64_t y, float va, float vb) {
  const double u = crossing_fraction(va, vb);
  return {static_cast<float>(static_cast<double>(x) + 0.5),
          static_cast<float>(static_cast<double>(y) + 0.5 + u)};
}

// Whether columns k .. k + 7 are all skippable: flags k .. k + 8 of the first
// two rows and k .. k + 7 of the third all equal `c`.
bool uniform_run(const std::vector<std::uint8_t>& f0, const std::vector<std::uint8_t>& f1,
                 const std::vector<std::uint8_t>& f2, std::size_t k, std::uint8_t c) {
  std::uint64_t a, b, d;
  std::memcpy(&a, f0.data() + k, 8);
  std::memcpy(&b, f1.data() + k, 8);
  std::memcpy(&d, f2.data() + k, 8);
  const std::uint64_t all = c ? 0x0101010101010101ull : 0;
  return a == all && b == all && d == all && f0[k + 8] == c && f1[k + 8] == c;
}

// Covered flags of one sample row, by x + 1, with an uncovered column on
// either side; rows outside the grid are all uncovered.
void load_flags(const Row& row, std::vector<std::uint8_t>& flags) {
  if (!row.data) {
    std::fill(flags.begin(), flags.end(), std::uint8_t{0});
    return;
  }
  for (std::int64_t x = 0; x < row.width; ++x) {
    flags[static_cast<std::size_t>(x + 1)] = covered(row.data[x]) ? 1 : 0;
  }
}

// Edges of one cell, in the order of the link table below.
enum CellEdge : std::uint8_t { kTop, kBottom, kLeft, kRight, kNone };

struct CaseLinks {
  CellEdge from0, to0, from1, to1;
};

// Directed links of each corner case (bit 0 = top-left, 1 = top-right,
// 2 = bottom-right, 3 = bottom-left covered). Saddles 5 and 10 list the
// links for an uncovered centre; a covered centre takes the pair below.
constexpr CaseLinks kCaseLinks[16] = {
    {kNone, kNone, kNone, kNone},     // 0
    {kLeft, kTop, kNone, kNone},      // 1
    {kTop, kRight, kNone, kNone},     // 2
    {kLeft, kRight, kNone, kNone},    // 3
    {kRight, kBottom, kNone, kNone},  // 4
    {kLeft, kTop, kRight, kBottom},   // 5
    {kTop, kBottom, kNone, kNone},    // 6
    {kLeft, kBottom, kNone, kNone},   // 7
    {kBottom, kLeft, kNone, kNone},   // 8
    {kBottom, kTop, kNone, kNone},    // 9
    {kTop, kRight, kBottom, kLeft},   // 10
    {kBottom, kRight, kNone, kNone},  // 11
    {kRight, kLeft, kNone, kNone},    // 12
    {kRight, kTop, kNone, kNone},     // 13
    {kTop, kLeft, kNone, kNone},      // 14
    {kNone, kNone, kNone, kNone},     // 15
};
constexpr CaseLinks kSaddle5Covered = {kLeft, kBottom, kRight, kTop};
constexpr CaseLinks kSaddle10Covered = {kTop, kLeft, kBottom, kRight};

// Follows the links from `start` until the loop closes, taking each link out
// as it goes; close points are merged and short contours dropped.
void trace_contour(std::uint32_t start, CrossingEdges& edges,
                   std::vector<std::vector<Vec2>>& contours) {
  std::vector<Vec2> contour;
  std::uint32_t cur = start;
  for (;;) {
    const std::uint32_t to = edges.next[cur];
    if (to == kNoLink) break;
    edges.next[cur] = kNoLink;
    const Vec2 p = edges.points[cur];
    if (contour.empty() || !(vec2_length(p.x - contour.back().x, p.y - contour.back().y) < 1e-6f)) {
      contour.push_back(p);
    }
    if (to == start) break;
    cur = to;
  }
  if (contour.size() >= 3) contours.push_back(std::move(contour));
}

}  // namespace

bool coverage_saddle_test(std::span<const float> samples, std::uint64_t width, std::uint64_t height,
                          std::int64_t x, std::int64_t y, float threshold) {
  auto at = [&](std::int64_t sx, std::int64_t sy) -> float {
    if (sx < 0 || sy < 0) return 0;
    const auto ux = static_cast<std::uint64_t>(sx);
    const auto uy = static_cast<std::uint64_t>(sy);
    if (ux >= width || uy >= height) return 0;
    // width × height may overflow for a malformed grid; the index must not.
    std::uint64_t index;
    if (__builtin_mul_overflow(uy, width, &index) || __builtin_add_overflow(index, ux, &index)) {
      return 0;
    }
    return index < samples.size() ? samples[index] : 0.0f;
  };
  // Corners past the int64 range (x or y at the maximum) are off the grid.
  const std::int64_t x1 = x == std::numeric_limits<std::int64_t>::max() ? -1 : x + 1;
  const std::int64_t y1 = y == std::numeric_limits<std::int64_t>::max() ? -1 : y + 1;
  const float mean = (at(x, y) + at(x1, y) + at(x1, y1) + at(x, y1)) * 0.25f;
  return mean >= threshold;
}

std::vector<std::vector<Vec2>> coverage_grid_contours(std::span<const float> values,
                                                      std::uint64_t width, std::uint64_t height) {
  std::uint64_t count;
  if (width == 0 || height == 0 || __builtin_mul_overflow(width, height, &count) ||
      count != values.size() || count > kCoverageGridMaxSamples) {
    return {};
  }
  const auto w = static_cast<std::int64_t>(width);
  const auto h = static_cast<std::int64_t>(height);
  const std::size_t row_len = static_cast<std::size_t>(w) + 2;
  auto row = [&](std::int64_t y) { return grid_row(values, w, h, y); };

  // While cell row j is linked, edge row j + 1 is numbered in the same sweep:
  // at column i its edges come before any cell that needs them. That takes
  // the covered flags of sample rows j, j + 1 and j + 2, and the edge ids of
  // edge rows j and j + 1, by x + 1: `h_*` for the edge from (x, y) to
  // (x + 1, y), `v_*` for the one from (x, y) to (x, y + 1).
  std::vector<std::uint8_t> f0(row_len, 0), f1(row_len, 0), f2(row_len, 0);
  std::vector<std::uint32_t> h_cur(row_len, kNoLink), v_cur(row_len, kNoLink);
  std::vector<std::uint32_t> h_nxt(row_len, kNoLink), v_nxt(row_len, kNoLink);
  CrossingEdges edges;

  // Edge row -1: only the vertical edges down into row 0 can cross.
  load_flags(row(0), f1);
  for (std::int64_t x = 0; x < w; ++x) {
    const auto k = static_cast<std::size_t>(x + 1);
    if (f1[k]) v_cur[k] = edges.add(vertical_crossing(x, -1, 0.0f, row(0).at(x)));
  }
  load_flags(row(1), f2);

  for (std::int64_t j = -1; j < h; ++j) {
    const Row lower = row(j + 1);
    const Row below = row(j + 2);
    for (std::int64_t i = -1; i < w; ++i) {
      auto k = static_cast<std::size_t>(i + 1);
      // Uniform neighbourhood: no edge to number, nothing to link. Most of
      // a grid is inside or outside, so eight columns are skipped at once.
      const std::uint8_t c = f1[k];
      while (k + 9 <= row_len && uniform_run(f0, f1, f2, k, c)) {
        i += 8;
        k += 8;
      }
      if (i >= w) break;
      if (f0[k] == c && f0[k + 1] == c && f1[k + 1] == c && f2[k] == c) continue;

      // Edge row j + 1 at x = i (the row below the grid never crosses).
      if (c != f1[k + 1]) {
        h_nxt[k] = edges.add(horizontal_crossing(i, j + 1, lower.at(i), lower.at(i + 1)));
      }
      if (c != f2[k]) v_nxt[k] = edges.add(vertical_crossing(i, j + 1, lower.at(i), below.at(i)));

      // Cell (i, j).
      const unsigned cell = f0[k] | f0[k + 1] << 1 | f1[k + 1] << 2 | f1[k] << 3;
      if (cell == 0 || cell == 15) continue;
      CaseLinks links = kCaseLinks[cell];
      if ((cell == 5 || cell == 10) && coverage_saddle_test(values, width, height, i, j, kInside)) {
        links = cell == 5 ? kSaddle5Covered : kSaddle10Covered;
      }
      const std::uint32_t ids[4] = {h_cur[k], h_nxt[k], v_cur[k], v_cur[k + 1]};
      edges.next[ids[links.from0]] = ids[links.to0];
      if (links.from1 != kNone) edges.next[ids[links.from1]] = ids[links.to1];
    }
    std::swap(f0, f1);
    std::swap(f1, f2);
    load_flags(row(j + 3), f2);
    std::swap(h_cur, h_nxt);
    std::swap(v_cur, v_nxt);
  }

  std::vector<std::vector<Vec2>> contours;
  for (std::uint32_t id = 0; id < edges.next.size(); ++id) {
    if (edges.next[id] != kNoLink) trace_contour(id, edges, contours);
  }
  return contours;
}

bool pair_list_has_first(std::span<const IndexPair> pairs, std::uint64_t index) {
  for (const IndexPair& p : pairs) {
    if (p.first == index) return true;
  }
  return false;
}

bool pair_list_has_second(std::span<const IndexPair> pairs, std::uint64_t index) {
  for (const IndexPair& p : pairs) {
    if (p.second == index) return true;
  }
  return false;
}

std::vector<std::uint64_t> unpaired_rings_by_area(std::span<const CubicContour> rings,
                                                  std::size_t n, std::span<const IndexPair> pairs,
                                                  PairListTest paired) {
  std::vector<std::uint64_t> kept;
  for (std::size_t i = 0; i < n; ++i) {
    if (!paired(pairs, i)) kept.push_back(i);
  }
  stable_sort_by(kept, [rings](std::uint64_t a, std::uint64_t b) {
    return order_rings_by_area_desc(rings, a, b);
  });
  return kept;
}

std::vector<std::uint64_t> index_list_with_ends(bool closed, std::span<const std::uint64_t> indices,
                                                std::uint64_t end) {
  std::vector<std::uint64_t> out;
  out.reserve(indices.size() + 2);
  if (!closed) out.push_back(0);
  out.insert(out.end(), indices.begin(), indices.end());
  out.push_back(end);
  return out;
}

}  // namespace kestrova
