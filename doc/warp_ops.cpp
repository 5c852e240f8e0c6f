#include "doc/warp_ops.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_set>

#include "base/saturate.hpp"
#include "doc/equality.hpp"
#include "geom/cubic.hpp"

namespace kestrova {
namespace {

// Outlines up to this many commands are always subdivided; longer ones only
// while the estimated output stays within kMaxBentPoints.
constexpr std::size_t kAlwaysSubdivideCommands = 12'500;
constexpr std::uint64_t kMaxBentPoints = 400'000;
constexpr std::uint32_t kMaxCurvePieces = 32;

Vec2 vertex_or_origin(const std::vector<Vec2>& v, std::uint32_t i) {
  return i < v.size() ? v[i] : Vec2{};
}

struct Barycentric {
  float w0 = 0, w1 = 0, w2 = 0;
};

// Weights of p in (t0, t1, t2); none when the triangle is degenerate.
std::optional<Barycentric> barycentric(Vec2 t0, Vec2 t1, Vec2 t2, Vec2 p) {
  const float det = (t1.x - t0.x) * (t2.y - t0.y) - (t1.y - t0.y) * (t2.x - t0.x);
  if (std::isnan(det) || std::fabs(det) <= 1e-12f) return std::nullopt;
  Barycentric b;
  b.w1 = ((t2.y - t0.y) * (p.x - t0.x) - (p.y - t0.y) * (t2.x - t0.x)) / det;
  b.w2 = ((t1.x - t0.x) * (p.y - t0.y) - (p.x - t0.x) * (t1.y - t0.y)) / det;
  b.w0 = 1 - b.w1 - b.w2;
  return b;
}

Vec2 weighted(const Barycentric& b, Vec2 p0, Vec2 p1, Vec2 p2) {
  return {b.w0 * p0.x + b.w1 * p1.x + b.w2 * p2.x, b.w0 * p0.y + b.w1 * p1.y + b.w2 * p2.y};
}

bool finite(Vec2 p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

bool same_rest(const Shared<Path>& a, const Shared<Path>& b) {
  if (a.same(b)) return true;
  if (!a || !b) return false;
  return a->size() == b->size() && path_commands_equal(*a, *b);
}

Vec2 lerp(Vec2 a, Vec2 b, float t) {
  return a + (b - a) * t;
}

// Pieces a curve is cut into: its control polygon's length over the step,
// 1..32.
std::uint32_t curve_pieces(std::span<const Vec2> polygon, float step) {
  float length = 0;
  for (std::size_t i = 1; i < polygon.size(); ++i) {
    const Vec2 d = polygon[i] - polygon[i - 1];
    length += vec2_length(d.x, d.y);
  }
  const float n = std::ceil(length / step);
  if (!std::isfinite(n) || n == 0) return 1;
  return std::min(saturating_cast<std::uint32_t>(n), kMaxCurvePieces);
}

// Walks the commands of a moved warp's rest outline, emitting the bent one.
class Bender {
 public:
  Bender(const WarpMesh& mesh, const Path& rest) : mesh_(mesh), rest_(rest) {
    const WarpGrid& g = mesh.grid;
    const float cw = (g.max_x - g.min_x) / static_cast<float>(g.columns);
    const float ch = (g.max_y - g.min_y) / static_cast<float>(g.rows);
    step_ = std::fmax(0.5f * std::fmin(cw, ch), 0.001f);
    subdivide_ = rest.size() <= kAlwaysSubdivideCommands || estimate() <= kMaxBentPoints;
  }

  Path run() {
    Path out;
    out.reserve(rest_.size(), rest_.points().size());
    Vec2 cur{};
    Vec2 start{};
    WarpTriangle prev = triangle(cur);
    for (const PathCmd cmd : rest_) {
      switch (cmd.tag) {
        case PathTag::MoveTo:
          prev = triangle(cmd.p[0]);
          out.move_to(map(cmd.p[0], prev));
          cur = start = cmd.p[0];
          break;
        case PathTag::LineTo:
          prev = line(out, cur, cmd.p[0]);
          cur = cmd.p[0];
          break;
        case PathTag::QuadTo:
          prev = quad(out, cur, cmd.p[0], cmd.p[1]);
          cur = cmd.p[1];
          break;
        case PathTag::CubicTo:
          prev = cubic(out, prev, cur, cmd.p[0], cmd.p[1], cmd.p[2]);
          cur = cmd.p[2];
          break;
        case PathTag::Close:
          if (!(cur.x == start.x && cur.y == start.y)) prev = line(out, cur, start);
          out.close();
          cur = start;
          break;
      }
    }
    return out;
  }

 private:
  WarpTriangle triangle(Vec2 p) const { return warp_grid_triangle_at(mesh_.grid, p.x, p.y); }
  Vec2 map(Vec2 p, const WarpTriangle& t) const { return mesh_map_point(mesh_, t, p); }
  Vec2 map(Vec2 p) const { return map(p, triangle(p)); }

  std::uint32_t pieces(std::span<const Vec2> polygon) const {
    return subdivide_ ? curve_pieces(polygon, step_) : 1;
  }

  // The output size of a long outline, to decide whether it may be cut.
  std::uint64_t estimate() const {
    const WarpGrid& g = mesh_.grid;
    const std::uint64_t per_line = 2 * (std::uint64_t{g.columns} + g.rows);
    std::uint64_t total = 0;
    Vec2 cur{};
    Vec2 start{};
    for (const PathCmd cmd : rest_) {
      std::uint64_t add = 0;
      switch (cmd.tag) {
        case PathTag::MoveTo:
          add = 1;
          cur = start = cmd.p[0];
          break;
        case PathTag::LineTo:
          add = per_line + 1;
          cur = cmd.p[0];
          break;
        case PathTag::QuadTo: {
          const Vec2 poly[] = {cur, cmd.p[0], cmd.p[1]};
          add = curve_pieces(poly, step_);
          cur = cmd.p[1];
          break;
        }
        case PathTag::CubicTo: {
          const Vec2 poly[] = {cur, cmd.p[0], cmd.p[1], cmd.p[2]};
          add = curve_pieces(poly, step_);
          cur = cmd.p[2];
          break;
        }
        case PathTag::Close:
          add = per_line + 2;
          cur = start;
          break;
      }
      total = saturating_add(total, add);
    }
    return total;
  }

  // A straight edge gains a point at every crossing, so that each piece is
  // bent by the one triangle it lies in. Answers the end point's triangle.
  WarpTriangle line(Path& out, Vec2 from, Vec2 to) {
    if (subdivide_) {
      segment_grid_crossings(mesh_.grid, from.x, from.y, to.x, to.y, crossings_);
      for (const float s : crossings_)
        out.line_to(map(lerp(from, to, s)));
    }
    const WarpTriangle t = triangle(to);
    out.line_to(map(to, t));
    return t;
  }

  WarpTriangle quad(Path& out, Vec2 p0, Vec2 c, Vec2 p1) {
    const Vec2 poly[] = {p0, c, p1};
    const std::uint32_t n = pieces(poly);
    WarpTriangle last{};
    for (std::uint32_t k = 0; k < n; ++k) {
      Vec2 pc = c;
      Vec2 pe = p1;
      if (n - k >= 2) {
        const float t = 1.0f / static_cast<float>(n - k);
        const Vec2 q0 = lerp(p0, c, t);
        const Vec2 q1 = lerp(c, p1, t);
        const Vec2 m = lerp(q0, q1, t);
        pc = q0;
        pe = m;
        p0 = m;
        c = q1;
      }
      last = triangle(pe);
      out.quad_to(map(pc), map(pe, last));
    }
    return last;
  }

  WarpTriangle cubic(Path& out, WarpTriangle prev, Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p1) {
    const Vec2 poly[] = {p0, c1, c2, p1};
    const std::uint32_t n = pieces(poly);
    Cubic rest{p0, c1, c2, p1};
    for (std::uint32_t k = 0; k < n; ++k) {
      Cubic piece = rest;
      if (n - k >= 2) {
        const CubicHalves h = cubic_split(rest, 1.0f / static_cast<float>(n - k));
        piece = h.first;
        rest = h.second;
      }
      // Each control follows the triangle of the end it belongs to.
      const WarpTriangle end = triangle(piece.p3);
      out.cubic_to(map(piece.c1, prev), map(piece.c2, end), map(piece.p3, end));
      prev = end;
    }
    return prev;
  }

  const WarpMesh& mesh_;
  const Path& rest_;
  float step_ = 0.001f;
  bool subdivide_ = true;
  std::vector<float> crossings_;
};

bool pin_kept(const WarpPin& pin) {
  for (const float v : {pin.rest.x, pin.rest.y, pin.at.x, pin.at.y}) {
    if (!std::isfinite(v) || std::fabs(v) > kWarpMaxPinCoordinate) return false;
  }
  return true;
}

std::uint32_t clamped_resolution(std::uint32_t r) {
  return std::clamp(r, kWarpMinResolution, kWarpMaxResolution);
}

}  // namespace

bool warp_pin_moved(const WarpPin& pin) {
  return !(pin.at.x == pin.rest.x && pin.at.y == pin.rest.y);
}

bool warp_has_moved_pin(const Warp& warp) {
  return std::any_of(warp.pins.begin(), warp.pins.end(), warp_pin_moved);
}

Vec2 mesh_map_point(const WarpMesh& mesh, const WarpTriangle& triangle, Vec2 p) {
  const Vec2 r0 = vertex_or_origin(mesh.rest_vertices, triangle[0]);
  const Vec2 r1 = vertex_or_origin(mesh.rest_vertices, triangle[1]);
  const Vec2 r2 = vertex_or_origin(mesh.rest_vertices, triangle[2]);
  const Vec2 d0 = vertex_or_origin(mesh.deformed_vertices, triangle[0]);
  const std::optional<Barycentric> b = barycentric(r0, r1, r2, p);
  // A collapsed triangle has no inside to carry: it moves as its first corner.
  if (!b) return p + (d0 - r0);
  const Vec2 d1 = vertex_or_origin(mesh.deformed_vertices, triangle[1]);
  const Vec2 d2 = vertex_or_origin(mesh.deformed_vertices, triangle[2]);
  const Vec2 out = weighted(*b, d0, d1, d2);
  return finite(out) ? out : p;
}

std::optional<WarpMesh> warp_mesh(const Warp& warp) {
  if (!warp.rest) return std::nullopt;
  const std::optional<WarpGrid> grid = warp_grid_for_path(*warp.rest, warp.resolution);
  if (!grid) return std::nullopt;
  WarpMesh mesh;
  mesh.grid = *grid;
  mesh.rest_vertices = warp_grid_vertices(*grid);
  if (warp_has_moved_pin(warp)) {
    mesh.deformed_vertices.reserve(mesh.rest_vertices.size());
    for (const Vec2 v : mesh.rest_vertices) {
      mesh.deformed_vertices.push_back(warp_point_rigid_mls(warp.pins, v.x, v.y));
    }
  } else {
    mesh.deformed_vertices = mesh.rest_vertices;
  }
  return mesh;
}

std::optional<std::pair<WarpMesh, std::vector<WarpTriangle>>> warp_mesh_triangulated(
    const Warp& warp) {
  std::optional<WarpMesh> mesh = warp_mesh(warp);
  if (!mesh) return std::nullopt;
  std::vector<WarpTriangle> triangles = warp_grid_triangles(mesh->grid);
  return std::pair{std::move(*mesh), std::move(triangles)};
}

Shared<WarpMesh> bitmap_warp_mesh(const Warp& warp) {
  std::optional<WarpMesh> mesh = warp_mesh(warp);
  if (!mesh) return {};
  return make_shared_record<WarpMesh>(std::move(*mesh));
}

Vec2 warp_map_point(const Warp& warp, Vec2 p) {
  if (!warp_has_moved_pin(warp)) return p;
  const std::optional<WarpMesh> mesh = warp_mesh(warp);
  if (!mesh) return p;
  return mesh_map_point(*mesh, warp_grid_triangle_at(mesh->grid, p.x, p.y), p);
}

std::optional<Vec2> warp_unmap_point(const Warp& warp, Vec2 p) {
  const std::optional<WarpMesh> mesh = warp_mesh(warp);
  if (!mesh) return std::nullopt;
  if (!warp_has_moved_pin(warp)) {
    const WarpGrid& g = mesh->grid;
    if (g.min_x <= p.x && p.x <= g.max_x && g.min_y <= p.y && p.y <= g.max_y) return p;
    return std::nullopt;
  }
  // Later triangles first; a point on a shared edge maps to the same rest
  // point from either side, up to rounding.
  const std::vector<WarpTriangle> triangles = warp_grid_triangles(mesh->grid);
  const auto& rest = mesh->rest_vertices;
  const auto& moved = mesh->deformed_vertices;
  for (auto it = triangles.rbegin(); it != triangles.rend(); ++it) {
    const WarpTriangle& t = *it;
    const std::optional<Barycentric> b =
        barycentric(vertex_or_origin(moved, t[0]), vertex_or_origin(moved, t[1]),
                    vertex_or_origin(moved, t[2]), p);
    if (!b) continue;
    if (!(b->w0 >= -0.0001f && b->w1 >= -0.0001f && b->w2 >= -0.0001f)) continue;
    const Vec2 out = weighted(*b, vertex_or_origin(rest, t[0]), vertex_or_origin(rest, t[1]),
                              vertex_or_origin(rest, t[2]));
    if (!finite(out)) return std::nullopt;
    return out;
  }
  return std::nullopt;
}

std::optional<Warp> warp_lerp(const Warp& a, const Warp& b, float t) {
  if (a.resolution != b.resolution || !same_rest(a.rest, b.rest)) return std::nullopt;
  Warp out = a;
  for (WarpPin& pin : out.pins) {
    const auto partner = std::find_if(b.pins.begin(), b.pins.end(),
                                      [&](const WarpPin& q) { return q.id == pin.id; });
    if (partner != b.pins.end()) pin.at = lerp(pin.at, partner->at, t);
  }
  return out;
}

Shared<Path> warp_path(const Warp& warp) {
  if (!warp_has_moved_pin(warp)) return warp.rest;
  const std::optional<WarpMesh> mesh = warp_mesh(warp);
  if (!mesh) return warp.rest;
  return make_shared_record<Path>(Bender(*mesh, *warp.rest).run());
}

Warp warp_rebased(const Warp& warp, const Shared<Path>& current) {
  Warp out = warp;
  out.rest = current;
  out.outline_hash = current ? path_hash(*current) : path_hash(Path{});
  out.resolution = clamped_resolution(warp.resolution);
  for (WarpPin& pin : out.pins)
    pin.rest = pin.at;
  return out;
}

bool warp_sanitized(Warp& warp) {
  if (!warp.rest || !warp_grid_for_path(*warp.rest, warp.resolution)) return false;
  const auto tags = warp.rest->tags();
  const auto drawn =
      std::count_if(tags.begin(), tags.end(), [](PathTag t) { return t != PathTag::Close; });
  if (static_cast<std::size_t>(drawn) > kWarpMaxRestCommands) return false;
  warp.resolution = clamped_resolution(warp.resolution);

  // An id counts as taken by the first pin that carries it, kept or not.
  std::unordered_set<std::uint64_t> seen;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < warp.pins.size() && kept < kWarpMaxPins; ++i) {
    const WarpPin pin = warp.pins[i];
    const bool first = seen.insert(pin.id).second;
    if (first && pin_kept(pin)) warp.pins[kept++] = pin;
  }
  warp.pins.resize(kept);
  return true;
}

bool warp_repair(Shared<Warp>& warp) {
  if (!warp) return false;
  Warp copy = *warp;
  if (!warp_sanitized(copy)) return false;
  if (copy.resolution != warp->resolution || copy.pins != warp->pins) {
    warp = make_shared_record<Warp>(std::move(copy));
  }
  return true;
}

}  // namespace kestrova
