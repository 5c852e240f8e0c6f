#include "geom/outline_chains.hpp"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/saturate.hpp"
#include "geom/cubic_contour.hpp"
#include "geom/path.hpp"

namespace kestrova {
namespace {

// A chain's window into a crowded cell: more entries than this are not
// looked at, so a pile of pieces in one spot cannot make the join quadratic.
constexpr std::size_t kCellScan = 16;

struct Cell {
  std::int64_t x = 0;
  std::int64_t y = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct CellHash {
  std::size_t operator()(const Cell& c) const {
    std::uint64_t h = static_cast<std::uint64_t>(c.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(c.y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h ^ (h >> 31));
  }
};

// Chains listed by the cells their ends lie in, in path order; taken chains
// at the front are dropped as lookups meet them.
struct EndList {
  std::vector<std::size_t> chains;
  std::size_t head = 0;
};

struct GapIndex {
  float cell = 1;
  float radius = 0;
  std::unordered_map<Cell, EndList, CellHash> ends;
  std::unordered_map<Cell, std::vector<Vec2>, CellHash> points;
};

Cell cell_of(Vec2 p, float cell) {
  return {saturating_cast<std::int64_t>(std::floor(p.x / cell)),
          saturating_cast<std::int64_t>(std::floor(p.y / cell))};
}

Cell neighbour(Cell c, int dx, int dy) {
  return {saturating_add(c.x, std::int64_t{dx}), saturating_add(c.y, std::int64_t{dy})};
}

bool within(Vec2 a, Vec2 b, float radius) {
  return vec2_length(a.x - b.x, a.y - b.y) <= radius;
}

Vec2 chain_end(const CubicContour& c) {
  return c.segments.empty() ? c.start : c.segments.back().end;
}

// The earliest chain in path order, not yet taken, with an end within the
// radius of `p`, looking at the nine cells around it.
std::optional<std::size_t> chain_end_near(GapIndex& index, std::span<const CubicContour> chains,
                                          const std::vector<bool>& taken, Vec2 p) {
  std::optional<std::size_t> best;
  const Cell home = cell_of(p, index.cell);
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      const auto it = index.ends.find(neighbour(home, dx, dy));
      if (it == index.ends.end()) continue;
      EndList& list = it->second;
      while (list.head < list.chains.size() && taken[list.chains[list.head]])
        ++list.head;
      const std::size_t stop = std::min(list.chains.size(), list.head + kCellScan);
      for (std::size_t i = list.head; i < stop; ++i) {
        const std::size_t k = list.chains[i];
        if (taken[k]) continue;
        if (within(chains[k].start, p, index.radius) ||
            within(chain_end(chains[k]), p, index.radius)) {
          if (!best || k < *best) best = k;
          break;
        }
      }
    }
  }
  return best;
}

// The chain to join at `p`: only when exactly two ends (this one and one
// other) lie within reach there.
std::optional<std::size_t> join_partner(GapIndex& index, std::span<const CubicContour> chains,
                                        const std::vector<bool>& taken, Vec2 p) {
  std::size_t count = 0;
  const Cell home = cell_of(p, index.cell);
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      const auto it = index.points.find(neighbour(home, dx, dy));
      if (it == index.points.end()) continue;
      if (it->second.size() > kCellScan) return std::nullopt;
      for (const Vec2 q : it->second)
        count += within(q, p, index.radius) ? 1 : 0;
    }
  }
  if (count != 2) return std::nullopt;
  return chain_end_near(index, chains, taken, p);
}

}  // namespace

std::optional<OutlineNearest> shape_outline_nearest_point(const Path& path, float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  return contours_nearest_point(path_to_contours(path), {}, x, y);
}

std::optional<OutlineNearest> contours_nearest_point(std::span<const CubicContour> contours,
                                                     std::span<const ContourBoxes> boxes, float x,
                                                     float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  std::optional<ContourNearest> best;
  for (std::size_t i = 0; i < contours.size(); ++i) {
    const ContourBoxes* b = i < boxes.size() ? &boxes[i] : nullptr;
    const auto found = contour_nearest_point(contours[i], {x, y}, b);
    if (found && (!best || found->distance_sq < best->distance_sq)) best = found;
  }
  if (!best) return std::nullopt;
  return OutlineNearest{best->point, std::sqrt(best->distance_sq)};
}

Path join_outline_gaps(const Path& path, float gap) {
  std::vector<CubicContour> out;
  std::vector<CubicContour> open;
  for (CubicContour& c : path_to_contours(path))
    (c.closed ? out : open).push_back(std::move(c));

  GapIndex index;
  index.cell = std::isfinite(gap) && gap > 0 ? gap : 1.0f;
  index.radius = gap;
  for (std::size_t k = 0; k < open.size(); ++k) {
    const Vec2 s = open[k].start, e = chain_end(open[k]);
    const Cell cs = cell_of(s, index.cell), ce = cell_of(e, index.cell);
    index.ends[cs].chains.push_back(k);
    if (!(ce == cs)) index.ends[ce].chains.push_back(k);
    index.points[cs].push_back(s);
    index.points[ce].push_back(e);
  }

  std::vector<bool> taken(open.size(), false);
  for (std::size_t k = 0; k < open.size(); ++k) {
    if (taken[k]) continue;
    taken[k] = true;
    CubicContour chain = open[k];
    const auto loops = [&] {
      return chain.segments.size() >= 2 && within(chain_end(chain), chain.start, index.radius);
    };
    while (!loops()) {
      const Vec2 end = chain_end(chain);
      if (const auto j = join_partner(index, open, taken, end)) {
        taken[*j] = true;
        const CubicContour& other = open[*j];
        const std::vector<CubicSeg>& segs = within(other.start, end, index.radius)
                                                ? other.segments
                                                : contour_reversed(other).segments;
        chain.segments.insert(chain.segments.end(), segs.begin(), segs.end());
        continue;
      }
      const Vec2 start = chain.start;
      if (const auto j = join_partner(index, open, taken, start)) {
        taken[*j] = true;
        CubicContour front = within(chain_end(open[*j]), start, index.radius)
                                 ? open[*j]
                                 : contour_reversed(open[*j]);
        front.segments.insert(front.segments.end(), chain.segments.begin(), chain.segments.end());
        chain.segments = std::move(front.segments);
        chain.start = front.start;
        continue;
      }
      break;
    }
    if (loops()) {
      chain.segments.back().end = chain.start;
      chain.closed = true;
    }
    out.push_back(std::move(chain));
  }
  return contours_to_path(out);
}

}  // namespace kestrova
