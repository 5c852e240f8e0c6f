// The planar map's first stage: source segments, crossings and touches,
// welded vertices and map edges.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "base/saturate.hpp"
#include "geom/orderings.hpp"
#include "geom/planar_curves.hpp"
#include "geom/planar_map.hpp"

namespace kestrova {
namespace {

constexpr double kSnap = kPlanarSnap;

// A line's controls, divided by 3 rather than scaled by a rounded third as
// cubic_from_line does: the map's results are pinned to these bits.
Point64 third(Point64 a, Point64 b) {
  return {a.x + (b.x - a.x) / 3.0, a.y + (b.y - a.y) / 3.0};
}

Point64 two_thirds(Point64 a, Point64 b) {
  return {a.x + (2.0 * (b.x - a.x)) / 3.0, a.y + (2.0 * (b.y - a.y)) / 3.0};
}

// Walks one outline into segments. `fill` adds the invisible closing lines
// that a filled open subpath implies. Stops early once the list is past the
// edge limit, so a huge path never builds a huge list only to be refused.
void push_outline(std::vector<PlanarSegment>& out, const Path* path, std::uint64_t shape, bool fill,
                  bool stroked) {
  if (path == nullptr) return;
  Point64 cur;
  Point64 start;
  bool drawn = false;  // a drawing command since the subpath began

  const auto push_line = [&](Point64 from, Point64 to, bool stroke, std::uint64_t index) {
    planar_push_segment(out, shape, from, third(from, to), two_thirds(from, to), to, true, stroke,
                        index);
  };
  const auto implicit_close = [&](std::uint64_t index) {
    if (!fill || !drawn) return;
    const double dx = cur.x - start.x;
    const double dy = cur.y - start.y;
    if (dx * dx + dy * dy > 0.0) push_line(cur, start, false, index);
  };

  std::uint64_t index = 0;
  for (auto it = path->begin(); it != path->end(); ++it, ++index) {
    if (out.size() > kPlanarEdgeLimit) return;
    const PathCmd cmd = *it;
    switch (cmd.tag) {
      case PathTag::MoveTo:
        implicit_close(index);
        start = cur = to_point64(cmd.p[0]);
        drawn = false;
        break;
      case PathTag::LineTo: {
        const Point64 e = to_point64(cmd.p[0]);
        push_line(cur, e, stroked, index);
        cur = e;
        drawn = true;
        break;
      }
      case PathTag::QuadTo: {
        const Cubic64 c = cubic_from_quad(cur, to_point64(cmd.p[0]), to_point64(cmd.p[1]));
        planar_push_segment(out, shape, c.p0, c.c1, c.c2, c.p3, false, stroked, index);
        cur = c.p3;
        drawn = true;
        break;
      }
      case PathTag::CubicTo: {
        const Point64 e = to_point64(cmd.p[2]);
        planar_push_segment(out, shape, cur, to_point64(cmd.p[0]), to_point64(cmd.p[1]), e, false,
                            stroked, index);
        cur = e;
        drawn = true;
        break;
      }
      case PathTag::Close:
        if (drawn && !(cur == start)) push_line(cur, start, stroked, index);
        cur = start;
        drawn = false;
        break;
    }
  }
  implicit_close(index);
}

// A curve lies inside its control points' box, so a point that far from the
// box is farther than the snap distance from the curve; the margin keeps
// rounding in the exact test from ever disagreeing. Saves most nearest-point
// searches of a pair.
bool surely_beyond_snap(const Rect64& b, Point64 p) {
  const double dx = std::max({b.min_x - p.x, p.x - b.max_x, 0.0});
  const double dy = std::max({b.min_y - p.y, p.y - b.max_y, 0.0});
  const double scale = std::max({std::abs(p.x), std::abs(p.y), 1.0});
  return std::sqrt(dx * dx + dy * dy) > kSnap + 1e-9 * scale;
}

struct CandidatePair {
  std::uint32_t i = 0;
  std::uint32_t j = 0;
};

// Candidate pairs by one sweep over the segments sorted by box min x; none
// past the pair limit.
std::optional<std::vector<CandidatePair>> candidate_pairs(std::span<const PlanarSegment> segs) {
  const std::size_t n = segs.size();
  std::vector<Rect64> boxes(n);
  std::vector<double> min_x(n);
  for (std::size_t k = 0; k < n; ++k) {
    boxes[k] = cubic_control_box(planar_segment_cubic(segs[k]));
    min_x[k] = boxes[k].min_x;
  }
  std::vector<std::uint32_t> order(n);
  for (std::size_t k = 0; k < n; ++k)
    order[k] = static_cast<std::uint32_t>(k);
  stable_sort_by(order, [&](std::uint32_t a, std::uint32_t b) {
    return order_segments_by_min_x(min_x, a, b);
  });

  std::vector<CandidatePair> pairs;
  for (std::size_t oi = 0; oi < n; ++oi) {
    const Rect64& bi = boxes[order[oi]];
    const double reach = bi.max_x + kSnap;
    for (std::size_t oj = oi + 1; oj < n; ++oj) {
      const Rect64& bj = boxes[order[oj]];
      if (bj.min_x > reach) break;
      if (bi.min_x <= bj.max_x + kSnap && bi.min_y <= bj.max_y + kSnap &&
          bj.min_y <= bi.max_y + kSnap) {
        if (pairs.size() >= kPlanarPairLimit) return std::nullopt;
        pairs.push_back({order[oi], order[oj]});
      }
    }
  }
  return pairs;
}

// Finds the cut points of one pair and adds them to both split lists.
// False when the crossing search ran out of steps.
bool cut_pair(const PlanarSegment& si, const PlanarSegment& sj, std::vector<double>& split_i,
              std::vector<double>& split_j, std::vector<CrossingParams>& scratch) {
  const Cubic64 ci = planar_segment_cubic(si);
  const Cubic64 cj = planar_segment_cubic(sj);
  const bool line_i = si.is_line != 0;
  const bool line_j = sj.is_line != 0;

  std::vector<CrossingParams>& cuts = scratch;
  cuts.clear();
  // Touches: each end of one edge near the other.
  const Rect64 box_i = cubic_control_box(ci);
  const Rect64 box_j = cubic_control_box(cj);
  for (double t : {0.0, 1.0}) {
    const Point64 p = t == 0.0 ? si.p0 : si.p3;
    if (surely_beyond_snap(box_j, p)) continue;
    const NearestOnEdge near = edge_nearest_point(cj, line_j, p.x, p.y);
    if (near.distance < kSnap) cuts.push_back({t, near.t});
  }
  for (double t : {0.0, 1.0}) {
    const Point64 p = t == 0.0 ? sj.p0 : sj.p3;
    if (surely_beyond_snap(box_i, p)) continue;
    const NearestOnEdge near = edge_nearest_point(ci, line_i, p.x, p.y);
    if (near.distance < kSnap) cuts.push_back({near.t, t});
  }
  const std::size_t touches = cuts.size();

  // Edges that run along each other are cut at the touches alone: their
  // crossings would be spurious.
  bool overlap = false;
  if (touches >= 2) {
    double tmin = cuts[0].first;
    double tmax = cuts[0].first;
    for (std::size_t k = 1; k < touches; ++k) {
      if (total_order_less(cuts[k].first, tmin)) tmin = cuts[k].first;
      if (total_order_less(tmax, cuts[k].first)) tmax = cuts[k].first;
    }
    if (point64_distance(cubic_point_exact_ends(ci, tmin), cubic_point_exact_ends(ci, tmax)) >=
        kSnap) {
      overlap = true;
      for (int k = 1; k <= 5 && overlap; ++k) {
        const Point64 p = cubic_point_exact_ends(ci, (tmax - tmin) * k / 6.0 + tmin);
        overlap = edge_nearest_point(cj, line_j, p.x, p.y).distance < kSnap;
      }
    }
  }

  if (!overlap) {
    std::vector<CrossingParams> crossings;
    std::uint64_t budget = kPlanarCrossingBudget;
    cubic_intersections(ci, 0.0, 1.0, cj, 0.0, 1.0, 0, budget, crossings);
    if (budget == 0) return false;
    // A touch wins over a crossing at the same place.
    std::vector<Point64> taken;
    std::size_t kept = 0;
    const auto consider = [&](CrossingParams c) {
      const Point64 p = cubic_point_exact_ends(ci, c.first);
      for (Point64 q : taken) {
        if (point64_distance(p, q) < kSnap) return;
      }
      taken.push_back(p);
      cuts[kept++] = c;
    };
    cuts.insert(cuts.end(), crossings.begin(), crossings.end());
    const std::size_t all = cuts.size();
    for (std::size_t k = 0; k < all; ++k)
      consider(cuts[k]);
    cuts.resize(kept);
  }

  for (const CrossingParams& c : cuts) {
    split_i.push_back(c.first);
    split_j.push_back(c.second);
  }
  return true;
}

void sort_and_thin(std::vector<double>& list) {
  if (list.size() <= 1) return;
  stable_sort_by(list, [](double a, double b) { return order_f64_ascending(a, b); });
  std::size_t kept = 1;
  for (std::size_t k = 1; k < list.size(); ++k) {
    if (std::abs(list[k] - list[kept - 1]) < kPlanarParamMerge) continue;
    list[kept++] = list[k];
  }
  list.resize(kept);
}

struct Cell {
  std::int64_t x = 0;
  std::int64_t y = 0;
  friend bool operator==(Cell a, Cell b) { return a.x == b.x && a.y == b.y; }
};

// SplitMix64's finaliser: grid cells and vertex numbers are small, regular
// integers that a weak mix would pile into few buckets.
std::uint64_t mix64(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Grid cell -> the vertices created in it, in creation order. Open
// addressing over a flat table: welding probes nine cells per point, and
// node-based maps spend that time in cache misses.
class WeldGrid {
 public:
  explicit WeldGrid(std::size_t expected) {
    std::size_t cap = 16;
    while (cap < expected * 2)
      cap *= 2;
    slots_.resize(cap);
  }

  template <class F>
  void for_each(Cell c, F&& f) const {
    const Slot& s = slots_[find(c)];
    for (std::uint32_t v = s.head; v != kNone; v = next_[v])
      f(v);
  }

  // Vertices must be added in creation order, numbered from 0.
  void add(Cell c, std::uint32_t v) {
    next_.push_back(kNone);
    std::size_t i = find(c);
    if (slots_[i].head == kNone) {
      if ((used_ + 1) * 2 > slots_.size()) {
        grow();
        i = find(c);
      }
      slots_[i] = {c, v, v};
      ++used_;
      return;
    }
    next_[slots_[i].tail] = v;
    slots_[i].tail = v;
  }

 private:
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
  struct Slot {
    Cell cell;
    std::uint32_t head = kNone;
    std::uint32_t tail = kNone;
  };

  // The slot holding `c`, or the empty slot where it would go.
  std::size_t find(Cell c) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i =
        static_cast<std::size_t>(mix64(static_cast<std::uint64_t>(c.x) * 0x9E3779B97F4A7C15ull ^
                                       static_cast<std::uint64_t>(c.y))) &
        mask;
    while (slots_[i].head != kNone && !(slots_[i].cell == c))
      i = (i + 1) & mask;
    return i;
  }

  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.size() * 2, Slot{});
    for (const Slot& s : old) {
      if (s.head != kNone) slots_[find(s.cell)] = s;
    }
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  std::vector<std::uint32_t> next_;
};

Cell cell_of(Point64 p) {
  return {saturating_cast<std::int64_t>(std::floor(p.x / kSnap)),
          saturating_cast<std::int64_t>(std::floor(p.y / kSnap))};
}

struct VertexPairHash {
  std::size_t operator()(std::pair<std::uint64_t, std::uint64_t> k) const {
    return static_cast<std::size_t>(mix64(k.first * 0x9E3779B97F4A7C15ull ^ k.second));
  }
};

bool finite(Point64 p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

std::optional<std::vector<PlanarSegment>> planar_source_edges(std::span<const PlanarInput> inputs) {
  std::vector<PlanarSegment> out;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const PlanarInput& in = inputs[i];
    if (!in.fill && !in.stroke) continue;
    push_outline(out, in.path, i, in.fill.has_value(), in.stroke.has_value());
    if (out.size() > kPlanarEdgeLimit) return std::nullopt;
  }
  return out;
}

std::optional<PlanarGraph> planar_map_edges(std::span<const PlanarInput> inputs,
                                            const Path* cutter) {
  std::optional<std::vector<PlanarSegment>> source = planar_source_edges(inputs);
  if (!source) return std::nullopt;
  PlanarGraph g;
  g.segments = std::move(*source);
  if (cutter != nullptr) {
    push_outline(g.segments, cutter, kNoShape, false, true);
    if (g.segments.size() > kPlanarEdgeLimit) return std::nullopt;
  }
  const std::vector<PlanarSegment>& segs = g.segments;
  const std::size_t n = segs.size();

  // Crossings and touches.
  std::vector<std::vector<double>> splits(n, std::vector<double>{0.0, 1.0});
  {
    std::optional<std::vector<CandidatePair>> pairs = candidate_pairs(segs);
    if (!pairs) return std::nullopt;
    std::vector<CrossingParams> scratch;
    for (const CandidatePair& p : *pairs) {
      if (!cut_pair(segs[p.i], segs[p.j], splits[p.i], splits[p.j], scratch)) return std::nullopt;
    }
  }
  for (std::vector<double>& list : splits)
    sort_and_thin(list);

  // Vertex welding: each point joins the nearest vertex within the snap
  // distance, found through a grid of snap-sized cells.
  WeldGrid grid(2 * n);
  std::vector<Point64> created;  // the point that created each vertex
  std::vector<std::vector<std::uint64_t>> edge_vertices(n);
  for (std::size_t k = 0; k < n; ++k) {
    const PlanarSegment& s = segs[k];
    const Cubic64 c = planar_segment_cubic(s);
    edge_vertices[k].reserve(splits[k].size());
    for (double t : splits[k]) {
      const Point64 p = t <= 0.0 ? s.p0 : t >= 1.0 ? s.p3 : cubic_point_exact_ends(c, t);
      const Cell home = cell_of(p);
      std::optional<std::uint32_t> best;
      double best_d = 0.0;
      for (std::int64_t dx = -1; dx <= 1; ++dx) {
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
          const Cell cell{saturating_add(home.x, dx), saturating_add(home.y, dy)};
          grid.for_each(cell, [&](std::uint32_t v) {
            const double d = point64_distance(created[v], p);
            if (d < kSnap && (!best || d < best_d)) {
              best = v;
              best_d = d;
            }
          });
        }
      }
      if (!best) {
        // Vertex numbers are 32-bit inside the grid.
        if (g.vertices.size() >= std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
        best = static_cast<std::uint32_t>(g.vertices.size());
        MapVertex v;
        v.position = p;
        g.vertices.push_back(std::move(v));
        created.push_back(p);
        grid.add(home, *best);
      }
      MapVertex& v = g.vertices[*best];
      if (t > 0.0 && t < 1.0) {
        // A true crossing pins the vertex; the first one wins.
        if (point64_distance(p, s.p0) >= kSnap && point64_distance(p, s.p3) >= kSnap && !v.fixed) {
          v.fixed = true;
          v.fixed_position = p;
        }
      } else if (t <= 0.0 || t >= 1.0) {
        const bool near_sample = std::any_of(v.samples.begin(), v.samples.end(), [&](Point64 q) {
          return point64_distance(q, p) < kPlanarSampleMerge;
        });
        if (!near_sample && v.samples.size() < kPlanarSampleCap) v.samples.push_back(p);
      }
      edge_vertices[k].push_back(*best);
    }
  }
  for (std::size_t k = 0; k < g.vertices.size(); ++k) {
    MapVertex& v = g.vertices[k];
    if (v.fixed) {
      v.position = v.fixed_position;
    } else if (!v.samples.empty()) {
      Point64 sum;
      for (Point64 q : v.samples)
        sum = sum + q;
      const double count = static_cast<double>(v.samples.size());
      v.position = {sum.x / count, sum.y / count};
    } else {
      v.position = created[k];
    }
    // Coordinates so large that welding overflowed: no trustworthy map.
    if (!finite(v.position)) return std::nullopt;
  }

  // Map edges: the pieces between consecutive cuts, duplicates folded into
  // the edge they run along.
  std::unordered_map<std::pair<std::uint64_t, std::uint64_t>, std::vector<std::uint64_t>,
                     VertexPairHash>
      by_pair;
  by_pair.reserve(2 * n);
  for (std::size_t k = 0; k < n; ++k) {
    const std::vector<double>& ts = splits[k];
    const std::vector<std::uint64_t>& vs = edge_vertices[k];
    if (ts.size() <= 1 || vs.size() <= 1) continue;
    const PlanarSegment& s = segs[k];
    const Cubic64 c = planar_segment_cubic(s);
    for (std::size_t m = 0; m + 1 < ts.size(); ++m) {
      const std::uint64_t va = vs[m];
      const std::uint64_t vb = vs[m + 1];
      if (va == vb) continue;
      const Point64 pa = g.vertices[va].position;
      const Point64 pb = g.vertices[vb].position;
      Cubic64 piece = cubic_sub_segment(c, ts[m], ts[m + 1]);
      if (s.is_line) {
        piece = {pa, third(pa, pb), two_thirds(pa, pb), pb};
      } else {
        piece.c1 = piece.c1 + (pa - piece.p0);
        piece.c2 = piece.c2 + (pb - piece.p3);
        piece.p0 = pa;
        piece.p3 = pb;
      }

      std::vector<std::uint64_t>& twins = by_pair[{std::min(va, vb), std::max(va, vb)}];
      bool folded = false;
      for (std::uint64_t other : twins) {
        MapEdge& e = g.edges[other];
        const Cubic64 ec = map_edge_cubic(e);
        bool same = true;
        for (double t : {0.25, 0.5, 0.75}) {
          const Point64 p = cubic_point_exact_ends(piece, t);
          if (!(edge_nearest_point(ec, e.is_line, p.x, p.y).distance < kSnap)) {
            same = false;
            break;
          }
        }
        if (!same) continue;
        if (s.stroked && std::find(e.shapes.begin(), e.shapes.end(), s.shape) == e.shapes.end()) {
          e.shapes.push_back(s.shape);
        }
        folded = true;
        break;
      }
      if (folded) continue;

      MapEdge e;
      if (s.stroked) e.shapes.push_back(s.shape);
      e.p0 = piece.p0;
      e.c1 = piece.c1;
      e.c2 = piece.c2;
      e.p3 = piece.p3;
      e.a = va;
      e.b = vb;
      e.source = k;
      e.t_start = ts[m];
      e.t_end = ts[m + 1];
      e.is_line = s.is_line != 0;
      if (!finite(e.c1) || !finite(e.c2)) return std::nullopt;
      twins.push_back(g.edges.size());
      g.edges.push_back(std::move(e));
    }
  }
  return g;
}

}  // namespace kestrova
