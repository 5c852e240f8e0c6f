// Planar map segments and the chains that turn map edges back into paths.

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/saturate.hpp"
#include "geom/planar_curves.hpp"
#include "geom/planar_map.hpp"

namespace kestrova {
namespace {

constexpr std::uint64_t kNoSource = std::numeric_limits<std::uint64_t>::max();

bool finite(Point64 p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

void widen(ShapeOutline& out, Point64 p) {
  if (p.x == p.x) {
    out.min.x = std::min(out.min.x, p.x);
    out.max.x = std::max(out.max.x, p.x);
  }
  if (p.y == p.y) {
    out.min.y = std::min(out.min.y, p.y);
    out.max.y = std::max(out.max.y, p.y);
  }
}

// The first of the candidates (each taken from the vertex `from`) that lies
// farther than 1e-9 from it; (0, 0) when none does.
Point64 first_direction(Point64 from, Point64 a, Point64 b, Point64 c) {
  for (Point64 p : {a, b, c}) {
    const Point64 d = p - from;
    if (point64_length(d) > 1e-9) return d;
  }
  return {};
}

// The stroke key edge k shows, if any.
std::optional<std::uint32_t> edge_stroke_key(const StrokeChainContext& ctx, std::uint64_t k) {
  if (k >= ctx.edge_shape.size() || !ctx.edge_shape[k]) return std::nullopt;
  const std::uint64_t shape = *ctx.edge_shape[k];
  if (shape >= ctx.inputs.size()) return std::nullopt;
  return ctx.inputs[shape].stroke;
}

// Appends one range under the concatenation rule.
void append_range(std::vector<SourceRange>& list, SourceRange r) {
  if (!list.empty()) {
    SourceRange& last = list.back();
    if (std::abs(last.end - r.start) < 1e-9 && (last.end >= last.start) == (r.start <= r.end)) {
      last.end = r.end;
      return;
    }
  }
  list.push_back(r);
}

ChainPiece piece_along(const MapEdge& e, HalfEdgeId h, std::span<const PlanarSegment> segments) {
  ChainPiece piece;
  double ts = e.t_start;
  double te = e.t_end;
  if (h & 1u) {
    piece.p0 = e.p3;
    piece.p1 = e.c2;
    piece.p2 = e.c1;
    piece.p3 = e.p0;
    std::swap(ts, te);
  } else {
    piece.p0 = e.p0;
    piece.p1 = e.c1;
    piece.p2 = e.c2;
    piece.p3 = e.p3;
  }
  piece.source = e.source;
  piece.t0 = ts;
  piece.t1 = te;
  piece.is_line = e.is_line ? 1 : 0;
  if (e.source < segments.size()) {
    const PlanarSegment& s = segments[e.source];
    const double span = s.t1 - s.t0;
    piece.ranges.push_back({ts * span + s.t0, te * span + s.t0});
  }
  return piece;
}

void line_thirds(ChainPiece& p) {
  const Point64 d = p.p3 - p.p0;
  p.p1 = {p.p0.x + d.x / 3.0, p.p0.y + d.y / 3.0};
  p.p2 = {p.p0.x + (2.0 * d.x) / 3.0, p.p0.y + (2.0 * d.y) / 3.0};
}

}  // namespace

void planar_push_segment(std::vector<PlanarSegment>& segments, std::uint64_t shape, Point64 p0,
                         Point64 p1, Point64 p2, Point64 p3, bool is_line, bool stroked,
                         std::uint64_t command) {
  if (!finite(p0) || !finite(p1) || !finite(p2) || !finite(p3)) return;
  const double polygon =
      point64_length(p1 - p0) + point64_length(p2 - p1) + point64_length(p3 - p2);
  if (polygon <= 1e-9) return;
  const double c = static_cast<double>(command);
  const std::uint8_t line = is_line ? 1 : 0;
  const std::uint8_t stroke = stroked ? 1 : 0;

  // A nearly closed long curve would weld its own ends into one vertex and
  // vanish; its halves survive.
  if (point64_length(p3 - p0) < static_cast<double>(0.2f) && polygon > static_cast<double>(0.4f)) {
    const CubicHalves64 h = cubic_split_exact_ends({p0, p1, p2, p3}, 0.5);
    segments.push_back(
        {h.first.p0, h.first.c1, h.first.c2, h.first.p3, c, c + 0.5, shape, line, stroke});
    segments.push_back({h.second.p0, h.second.c1, h.second.c2, h.second.p3, c + 0.5, c + 1.0, shape,
                        line, stroke});
    return;
  }
  segments.push_back({p0, p1, p2, p3, c, c + 1.0, shape, line, stroke});
}

ShapeOutline planar_flatten_shape(std::span<const PlanarSegment> segments, std::uint64_t shape,
                                  bool collect) {
  ShapeOutline out;
  if (!collect) return out;
  for (const PlanarSegment& s : segments) {
    if (s.shape != shape) continue;
    if (s.is_line) {
      out.pieces.push_back({s.p0, s.p3});
    } else {
      const double d1 = point64_length(s.p0 - s.p1 * 2.0 + s.p2);
      const double d2 = point64_length(s.p1 - s.p2 * 2.0 + s.p3);
      const double m = std::max(d1, d2);
      const double nf = std::ceil(std::sqrt(m * 0.75 / 0.01));
      std::uint64_t n = 1;
      if (std::isfinite(nf) && nf >= 1.0) {
        n = std::min<std::uint64_t>(saturating_cast<std::uint64_t>(nf), 256);
      }
      const Cubic64 c = planar_segment_cubic(s);
      Point64 prev = s.p0;
      for (std::uint64_t j = 1; j <= n; ++j) {
        const Point64 p =
            cubic_point_exact_ends(c, static_cast<double>(j) / static_cast<double>(n));
        out.pieces.push_back({prev, p});
        prev = p;
      }
    }
    widen(out, s.p0);
    widen(out, s.p1);
    widen(out, s.p2);
    widen(out, s.p3);
  }
  return out;
}

bool ring_may_hold_hole(const RingHoleContext& ctx, std::size_t r) {
  if (r >= ctx.areas.size() || r >= ctx.labels.size() || r >= ctx.polygons.size()) return false;
  if (!(ctx.areas[r] > 0.0)) return false;
  if (ctx.hole < ctx.labels.size() && ctx.labels[r] == ctx.labels[ctx.hole]) return false;
  const std::vector<Point64>& poly = ctx.polygons[r];
  if (poly.empty()) return false;

  const double px = ctx.point.x;
  const double py = ctx.point.y;
  bool inside = false;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const Point64 pi = poly[i];
    const Point64 pj = poly[i + 1 < poly.size() ? i + 1 : 0];
    if ((pi.y > py) != (pj.y > py)) {
      if (pi.x + (pj.x - pi.x) * (py - pi.y) / (pj.y - pi.y) > px) inside = !inside;
    }
  }
  return inside;
}

StrokeChainStep stroke_chain_next(const StrokeChainContext& ctx, HalfEdgeId h) {
  const std::uint64_t hk = half_edge_edge(h);
  if (hk >= ctx.edges.size()) return {};
  const MapEdge& he = ctx.edges[hk];
  const std::uint64_t v = half_edge_end(he, h);
  if (v >= ctx.vertex_out.size()) return {};
  const std::vector<HalfEdgeId>& out = ctx.vertex_out[v];
  if (out.size() != 2) return {};
  if (v < ctx.vertex_stop.size() && ctx.vertex_stop[v]) return {};

  const HalfEdgeId twin = half_edge_twin(h);
  HalfEdgeId e = out[0];
  if (e == twin) {
    e = out[1];
    if (e == twin) return {};
  }
  const std::uint64_t ek = half_edge_edge(e);
  if (ek >= ctx.edges.size()) return {};
  const MapEdge& ee = ctx.edges[ek];

  const Point64 d_in = (h & 1u) ? first_direction(he.p0, he.c1, he.c2, he.p3)
                                : first_direction(he.p3, he.c2, he.c1, he.p0);
  const Point64 d_out = (e & 1u) ? first_direction(ee.p3, ee.c2, ee.c1, ee.p0)
                                 : first_direction(ee.p0, ee.c1, ee.c2, ee.p3);

  // A loop edge would otherwise continue into itself.
  if (ek == hk) return {false, e};

  const std::optional<std::uint32_t> key_in = edge_stroke_key(ctx, hk);
  const std::optional<std::uint32_t> key_out = edge_stroke_key(ctx, ek);
  if (key_in.has_value() != key_out.has_value()) return {false, e};
  if (key_in && *key_in != *key_out) return {false, e};

  const double turn = -point64_dot(d_in, d_out);
  if (turn >= 0.94 * point64_length(d_in) * point64_length(d_out)) return {true, e};
  return {false, e};
}

std::vector<SourceRange> param_spans_append(std::span<const SourceRange> first,
                                            std::span<const SourceRange> second) {
  std::vector<SourceRange> out(first.begin(), first.end());
  for (SourceRange r : second)
    append_range(out, r);
  return out;
}

std::optional<ChainPiece> chain_piece_join(const ChainPiece& a, const ChainPiece& b,
                                           std::span<const PlanarSegment> segments) {
  if (a.source == b.source && a.t1 == b.t0 && a.source != kNoSource &&
      (a.t0 < a.t1) == (b.t0 < b.t1)) {
    if (a.source >= segments.size()) return std::nullopt;
    const Cubic64 q = cubic_sub_segment(planar_segment_cubic(segments[a.source]), a.t0, b.t1);
    ChainPiece r;
    r.p0 = a.p0;
    r.p3 = b.p3;
    if (a.is_line) {
      line_thirds(r);
    } else {
      // The source curve's handles, carried with the exact end points.
      r.p1 = a.p0 - q.p0 + q.c1;
      r.p2 = b.p3 - q.p3 + q.c2;
    }
    r.source = a.source;
    r.t0 = a.t0;
    r.t1 = b.t1;
    r.is_line = a.is_line;
    r.ranges = param_spans_append(a.ranges, b.ranges);
    return r;
  }

  if (a.is_line && b.is_line) {
    const Point64 w = b.p3 - a.p0;
    const Point64 u = a.p3 - a.p0;
    const double wl = point64_length(w);
    if (!(wl > 1e-9)) return std::nullopt;
    if (!(std::abs(u.y * w.x - u.x * w.y) / wl < 0.01)) return std::nullopt;
    if (!(point64_dot(u, w) > 0.0) || !(point64_dot(b.p3 - a.p3, w) > 0.0)) return std::nullopt;
    ChainPiece r;
    r.p0 = a.p0;
    r.p3 = b.p3;
    line_thirds(r);
    r.source = kNoSource;
    r.t0 = 0.0;
    r.t1 = 0.0;
    r.is_line = 1;
    r.ranges = param_spans_append(a.ranges, b.ranges);
    return r;
  }
  return std::nullopt;
}

ChainPath chain_to_path(std::span<const MapEdge> edges, std::span<const HalfEdgeId> chain,
                        bool closed, std::span<const PlanarSegment> segments) {
  std::vector<ChainPiece> pieces;
  pieces.reserve(chain.size());
  for (HalfEdgeId h : chain) {
    const std::uint64_t k = half_edge_edge(h);
    if (k >= edges.size()) continue;
    ChainPiece piece = piece_along(edges[k], h, segments);
    if (!pieces.empty()) {
      if (std::optional<ChainPiece> joined = chain_piece_join(pieces.back(), piece, segments)) {
        pieces.back() = std::move(*joined);
        continue;
      }
    }
    pieces.push_back(std::move(piece));
  }
  if (closed && pieces.size() >= 2) {
    if (std::optional<ChainPiece> joined =
            chain_piece_join(pieces.back(), pieces.front(), segments)) {
      pieces.front() = std::move(*joined);
      pieces.pop_back();
    }
  }

  ChainPath result;
  if (pieces.empty()) return result;
  result.path.reserve(pieces.size() + 2, pieces.size() * 3 + 1);
  result.path.move_to(to_vec2(pieces.front().p0));
  for (const ChainPiece& p : pieces) {
    if (p.is_line) {
      result.path.line_to(to_vec2(p.p3));
    } else {
      result.path.cubic_to(to_vec2(p.p1), to_vec2(p.p2), to_vec2(p.p3));
    }
    for (SourceRange r : p.ranges)
      append_range(result.ranges, r);
  }
  if (closed) result.path.close();
  return result;
}

}  // namespace kestrova
