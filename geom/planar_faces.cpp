#include "geom/planar_faces.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

#include "base/saturate.hpp"
#include "geom/orderings.hpp"
#include "geom/planar_curves.hpp"

namespace kestrova {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Points a curve is flattened into: Wang's bound for a 0.01 tolerance, 1 to
// 256.
std::uint64_t flatten_steps(const Cubic64& c) {
  const Point64 d1 = c.p0 - c.c1 * 2.0 + c.c2;
  const Point64 d2 = c.c1 - c.c2 * 2.0 + c.p3;
  const double m =
      std::max(std::sqrt(d1.x * d1.x + d1.y * d1.y), std::sqrt(d2.x * d2.x + d2.y * d2.y));
  const double n = std::ceil(std::sqrt(m * 0.75 / 0.01));
  if (!std::isfinite(n) || n < 1.0) return 1;
  return std::min<std::uint64_t>(saturating_cast<std::uint64_t>(n), 256);
}

// The point of the curve (starting at v) at distance r from v: the first of
// 64 even steps that reaches r, narrowed by bisection. Curves that leave v
// along one tangent and then bend apart are told apart by where they are at
// r, which a tangent alone cannot do.
Point64 point_at_distance(const Cubic64& c, Point64 v, double r) {
  double prev = 0.0;
  for (int k = 1; k <= 64; ++k) {
    const double t = k / 64.0;
    if (!(point64_distance(cubic_point_exact_ends(c, t), v) >= r)) {
      prev = t;
      continue;
    }
    double lo = prev;
    double hi = t;
    for (int i = 0; i < 30; ++i) {
      const double mid = (lo + hi) / 2.0;
      if (point64_distance(cubic_point_exact_ends(c, mid), v) >= r) {
        hi = mid;
      } else {
        lo = mid;
      }
    }
    return cubic_point_exact_ends(c, hi);
  }
  return c.p3;
}

void build_rotation(PlanarFaces& out, std::span<const MapVertex> vertices,
                    std::span<const MapEdge> edges) {
  const std::size_t half_count = edges.size() * 2;
  out.outgoing.assign(vertices.size(), {});
  out.position.assign(half_count, 0);
  for (HalfEdgeId h = 0; h < half_count; ++h) {
    out.outgoing[half_edge_origin(edges[half_edge_edge(h)], h)].push_back(h);
  }

  std::vector<HalfEdgeDirection> dirs;
  for (std::size_t v = 0; v < vertices.size(); ++v) {
    std::vector<HalfEdgeId>& list = out.outgoing[v];
    if (list.empty()) continue;
    const Point64 at = vertices[v].position;

    double smallest = kInf;
    for (HalfEdgeId h : list) {
      const Cubic64 c = half_edge_cubic(edges[half_edge_edge(h)], h);
      double far = point64_distance(c.p3, at);
      for (int k = 1; k <= 16; ++k) {
        far = std::max(far, point64_distance(cubic_point_exact_ends(c, k / 16.0), at));
      }
      smallest = std::min(smallest, far);
    }
    const double r = smallest / 2.0;

    dirs.clear();
    for (HalfEdgeId h : list) {
      const Cubic64 c = half_edge_cubic(edges[half_edge_edge(h)], h);
      const Point64 p = point_at_distance(c, at, r);
      dirs.push_back({h, p.x - at.x, p.y - at.y});
    }
    stable_sort_by(dirs, [](const HalfEdgeDirection& a, const HalfEdgeDirection& b) {
      return order_directions_by_angle(a, b);
    });
    for (std::size_t i = 0; i < dirs.size(); ++i) {
      list[i] = dirs[i].half_edge;
      out.position[dirs[i].half_edge] = i;
    }
  }
}

void trace_faces(PlanarFaces& out, std::span<const MapEdge> edges) {
  const std::size_t half_count = edges.size() * 2;
  out.half_edge_face.assign(half_count, kNoRegion);
  for (HalfEdgeId start = 0; start < half_count; ++start) {
    if (out.half_edge_face[start] != kNoRegion) continue;
    const std::size_t f = out.faces.size();
    MapFace& face = out.faces.emplace_back();
    HalfEdgeId h = start;
    // Every step enters a half-edge not yet in a face, so the walk is bounded
    // by the half-edge count even when the rotation is inconsistent.
    while (true) {
      out.half_edge_face[h] = f;
      face.half_edges.push_back(h);
      if (face.half_edges.size() > half_count) break;
      const HalfEdgeId next = planar_face_next(out, edges, h);
      if (out.half_edge_face[next] != kNoRegion) break;
      h = next;
    }
  }
}

void flatten_faces(PlanarFaces& out, std::span<const MapVertex> vertices,
                   std::span<const MapEdge> edges) {
  for (MapFace& face : out.faces) {
    const HalfEdgeId first = face.half_edges.front();
    face.polygon.push_back(
        vertices[half_edge_origin(edges[half_edge_edge(first)], first)].position);
    for (HalfEdgeId h : face.half_edges) {
      const MapEdge& e = edges[half_edge_edge(h)];
      const Cubic64 c = half_edge_cubic(e, h);
      if (e.is_line) {
        face.polygon.push_back(c.p3);
        continue;
      }
      const std::uint64_t n = flatten_steps(c);
      for (std::uint64_t k = 1; k <= n; ++k) {
        face.polygon.push_back(
            cubic_point_exact_ends(c, static_cast<double>(k) / static_cast<double>(n)));
      }
    }

    if (face.polygon.empty()) continue;  // keeps the −0 area
    double sum = 0.0;
    const std::size_t m = face.polygon.size();
    for (std::size_t i = 0; i < m; ++i) {
      const Point64 a = face.polygon[i];
      const Point64 b = face.polygon[i + 1 < m ? i + 1 : 0];
      sum += a.x * b.y - b.x * a.y;
    }
    face.area = 0.5 * sum;
  }
}

std::uint64_t find_root(std::vector<std::uint64_t>& parent, std::uint64_t v) {
  while (parent[v] != v) {
    parent[v] = parent[parent[v]];
    v = parent[v];
  }
  return v;
}

// Component labels and Euler's formula, V − E + F = 2, for every component
// that has edges. A rotation that does not describe a plane embedding (an
// overlap the cutting missed, a crossing not welded) breaks it.
bool label_components(PlanarFaces& out, std::span<const MapVertex> vertices,
                      std::span<const MapEdge> edges) {
  std::vector<std::uint64_t> parent(vertices.size());
  for (std::uint64_t v = 0; v < parent.size(); ++v)
    parent[v] = v;
  for (const MapEdge& e : edges) {
    const std::uint64_t ra = find_root(parent, e.a);
    const std::uint64_t rb = find_root(parent, e.b);
    if (ra == rb) continue;
    if (ra < rb) {
      parent[rb] = ra;
    } else {
      parent[ra] = rb;
    }
  }
  std::vector<std::uint64_t> component(vertices.size());
  for (std::uint64_t v = 0; v < component.size(); ++v)
    component[v] = find_root(parent, v);

  std::vector<std::int64_t> count(vertices.size(), 0);
  std::vector<std::uint8_t> has_edges(vertices.size(), 0);
  for (std::uint64_t v = 0; v < vertices.size(); ++v) {
    if (out.outgoing[v].empty()) continue;
    count[component[v]] += 1;
    has_edges[component[v]] = 1;
  }
  for (const MapEdge& e : edges)
    count[component[e.a]] -= 1;
  for (MapFace& face : out.faces) {
    const HalfEdgeId h = face.half_edges.front();
    face.component = component[half_edge_origin(edges[half_edge_edge(h)], h)];
    count[face.component] += 1;
  }
  for (std::uint64_t c = 0; c < count.size(); ++c) {
    if (has_edges[c] && count[c] != 2) return false;
  }
  return true;
}

void place_regions(PlanarFaces& out, std::span<const MapVertex> vertices,
                   std::span<const MapEdge> edges) {
  const std::size_t face_count = out.faces.size();
  std::vector<PlanarBoxGrid::Box> boxes(face_count, {kInf, kInf, -kInf, -kInf});
  bool any_outer = false;
  for (std::size_t f = 0; f < face_count; ++f) {
    MapFace& face = out.faces[f];
    if (!(face.area > 0.0)) {
      any_outer = true;
      continue;
    }
    face.region = out.regions.size();
    out.regions.emplace_back().faces.push_back(f);
    // std::min/max could drop a NaN; a NaN box is tested for every point.
    PlanarBoxGrid::Box& b = boxes[f];
    for (Point64 p : face.polygon) {
      if (p.x != p.x || p.y != p.y) {
        b = {kNaN, kNaN, kNaN, kNaN};
        break;
      }
      b.min_x = std::min(b.min_x, p.x);
      b.min_y = std::min(b.min_y, p.y);
      b.max_x = std::max(b.max_x, p.x);
      b.max_y = std::max(b.max_y, p.y);
    }
  }
  if (out.regions.empty() || !any_outer) return;
  const PlanarBoxGrid grid(boxes);

  // The containment test reads parallel lists; the polygons are lent to it
  // and moved back afterwards.
  std::vector<double> areas(face_count);
  std::vector<std::uint64_t> labels(face_count);
  std::vector<std::vector<Point64>> polygons(face_count);
  for (std::size_t f = 0; f < face_count; ++f) {
    areas[f] = out.faces[f].area;
    labels[f] = out.faces[f].component;
    polygons[f] = std::move(out.faces[f].polygon);
  }

  // The container is the smallest bounded face of another component holding
  // the point, the lowest face number on equal areas.
  std::vector<std::size_t> candidates;
  for (std::size_t f = 0; f < face_count; ++f) {
    MapFace& face = out.faces[f];
    if (face.area > 0.0 || face.half_edges.empty()) continue;
    const HalfEdgeId h = face.half_edges.front();
    const Point64 point = vertices[half_edge_origin(edges[half_edge_edge(h)], h)].position;
    const RingHoleContext ctx{areas, labels, f, polygons, point};
    grid.query(point, candidates);
    std::size_t best = kNoRegion;
    for (std::size_t g : candidates) {
      if (!(areas[g] > 0.0) || labels[g] == face.component) continue;
      if (best != kNoRegion && !total_order_less(areas[g], areas[best])) continue;
      if (ring_may_hold_hole(ctx, g)) best = g;
    }
    if (best == kNoRegion) continue;
    face.region = out.faces[best].region;
    out.regions[face.region].faces.push_back(f);
  }
  for (std::size_t f = 0; f < face_count; ++f)
    out.faces[f].polygon = std::move(polygons[f]);
}

// The middle of the widest inside run of nine scan lines across the region.
void find_sample(MapRegion& region, const PlanarFaces& out) {
  double min_y = kInf;
  double max_y = -kInf;
  for (std::size_t f : region.faces) {
    for (Point64 p : out.faces[f].polygon) {
      if (p.y != p.y) continue;
      min_y = std::min(min_y, p.y);
      max_y = std::max(max_y, p.y);
    }
  }
  const double span = max_y - min_y;

  std::vector<double> xs;
  double best_width = 0.0;
  bool found = false;
  for (int k = 1; k <= 9; ++k) {
    const double y = min_y + (k * span) / 10.0;
    xs.clear();
    for (std::size_t f : region.faces) {
      const std::vector<Point64>& poly = out.faces[f].polygon;
      const std::size_t m = poly.size();
      for (std::size_t i = 0; i < m; ++i) {
        const Point64 a = poly[i];
        const Point64 b = poly[i + 1 < m ? i + 1 : 0];
        if ((y < a.y) == (y < b.y)) continue;
        xs.push_back((b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x);
      }
    }
    std::sort(xs.begin(), xs.end(), [](double a, double b) { return total_order_less(a, b); });
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
      const double width = xs[i + 1] - xs[i];
      if (!(width > 1e-6)) continue;
      if (found && !(width > best_width)) continue;
      found = true;
      best_width = width;
      region.sample = {(xs[i] + xs[i + 1]) / 2.0, y};
    }
  }
  region.has_sample = found;
}

}  // namespace

PlanarBoxGrid::PlanarBoxGrid(std::span<const Box> boxes) {
  enum class Kind { kEmpty, kGridded, kEverywhere };
  const auto kind = [](const Box& b) {
    if (b.min_x != b.min_x || b.min_y != b.min_y || b.max_x != b.max_x || b.max_y != b.max_y) {
      return Kind::kEverywhere;
    }
    if (!(b.min_x <= b.max_x) || !(b.min_y <= b.max_y)) return Kind::kEmpty;
    if (!std::isfinite(b.min_x) || !std::isfinite(b.min_y) || !std::isfinite(b.max_x) ||
        !std::isfinite(b.max_y)) {
      return Kind::kEverywhere;
    }
    return Kind::kGridded;
  };

  min_x_ = min_y_ = kInf;
  max_x_ = max_y_ = -kInf;
  std::size_t gridded = 0;
  for (const Box& b : boxes) {
    if (kind(b) != Kind::kGridded) continue;
    min_x_ = std::min(min_x_, b.min_x);
    min_y_ = std::min(min_y_, b.min_y);
    max_x_ = std::max(max_x_, b.max_x);
    max_y_ = std::max(max_y_, b.max_y);
    ++gridded;
  }
  // About one box per cell, at most 1024 × 1024 cells.
  const std::uint64_t side = std::clamp<std::uint64_t>(
      saturating_cast<std::uint64_t>(std::ceil(std::sqrt(static_cast<double>(gridded)))), 1, 1024);
  nx_ = ny_ = gridded == 0 ? 0 : side;
  const double w = (max_x_ - min_x_) / static_cast<double>(side);
  const double h = (max_y_ - min_y_) / static_cast<double>(side);
  cell_w_ = w > 0 && std::isfinite(w) ? w : 1.0;
  cell_h_ = h > 0 && std::isfinite(h) ? h : 1.0;

  // A box spanning more cells than this is cheaper to test every time than
  // to enter everywhere.
  constexpr std::uint64_t kMaxCells = 16;
  const auto spans_many = [&](const Box& b) {
    const std::uint64_t cx = cell_x(b.max_x) - cell_x(b.min_x) + 1;
    const std::uint64_t cy = cell_y(b.max_y) - cell_y(b.min_y) + 1;
    return cx * cy > kMaxCells;
  };
  offsets_.assign(nx_ * ny_ + 1, 0);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const Box& b = boxes[i];
    const Kind k = kind(b);
    if (k == Kind::kEmpty) continue;  // holds nothing
    if (k == Kind::kEverywhere || spans_many(b)) {
      everywhere_.push_back(i);
      continue;
    }
    for (std::uint64_t y = cell_y(b.min_y); y <= cell_y(b.max_y); ++y) {
      for (std::uint64_t x = cell_x(b.min_x); x <= cell_x(b.max_x); ++x)
        ++offsets_[y * nx_ + x + 1];
    }
  }
  for (std::size_t c = 1; c < offsets_.size(); ++c)
    offsets_[c] += offsets_[c - 1];
  entries_.resize(offsets_.back());
  std::vector<std::size_t> fill(offsets_.begin(), offsets_.end() - 1);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const Box& b = boxes[i];
    if (kind(b) != Kind::kGridded || spans_many(b)) continue;
    for (std::uint64_t y = cell_y(b.min_y); y <= cell_y(b.max_y); ++y) {
      for (std::uint64_t x = cell_x(b.min_x); x <= cell_x(b.max_x); ++x)
        entries_[fill[y * nx_ + x]++] = i;
    }
  }
}

// The same arithmetic for box sides and query points, and floor being
// monotonic, put a point on a box's side into a cell the box was entered in.
std::uint64_t PlanarBoxGrid::cell_x(double x) const {
  const double c = std::floor((x - min_x_) / cell_w_);
  return std::min(saturating_cast<std::uint64_t>(std::max(c, 0.0)), nx_ - 1);
}

std::uint64_t PlanarBoxGrid::cell_y(double y) const {
  const double c = std::floor((y - min_y_) / cell_h_);
  return std::min(saturating_cast<std::uint64_t>(std::max(c, 0.0)), ny_ - 1);
}

void PlanarBoxGrid::query(Point64 p, std::vector<std::size_t>& out) const {
  out.clear();
  const bool in_grid = nx_ > 0 && p.x >= min_x_ && p.x <= max_x_ && p.y >= min_y_ && p.y <= max_y_;
  if (!in_grid) {
    out = everywhere_;
    return;
  }
  const std::uint64_t c = cell_y(p.y) * nx_ + cell_x(p.x);
  const auto first = entries_.begin() + offsets_[c];
  const auto last = entries_.begin() + offsets_[c + 1];
  std::merge(first, last, everywhere_.begin(), everywhere_.end(), std::back_inserter(out));
}

HalfEdgeId planar_face_next(const PlanarFaces& faces, std::span<const MapEdge> edges,
                            HalfEdgeId h) {
  const HalfEdgeId twin = half_edge_twin(h);
  const std::vector<HalfEdgeId>& list = faces.outgoing[half_edge_end(edges[half_edge_edge(h)], h)];
  const std::size_t at = faces.position[twin];
  return list[(at + list.size() - 1) % list.size()];
}

std::optional<PlanarFaces> planar_faces_build(std::span<const MapVertex> vertices,
                                              std::span<const MapEdge> edges) {
  for (const MapEdge& e : edges) {
    if (e.a >= vertices.size() || e.b >= vertices.size()) return std::nullopt;
  }
  PlanarFaces out;
  build_rotation(out, vertices, edges);
  trace_faces(out, edges);
  flatten_faces(out, vertices, edges);
  if (!label_components(out, vertices, edges)) return std::nullopt;
  place_regions(out, vertices, edges);
  for (MapRegion& region : out.regions)
    find_sample(region, out);
  return out;
}

}  // namespace kestrova
