#include "render/stroke_polyline.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kestrova {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

enum class JoinKind : std::uint8_t { none, point, list, centre };

struct JoinRecord {
  JoinKind kind = JoinKind::none;
  Vec2 point;
  std::vector<Vec2> points;
};

struct SideSegment {
  Vec2 a;
  Vec2 b;
  double t0 = 0;
  double t1 = 1;
  JoinRecord join;
};

float cross(Vec2 a, Vec2 b) {
  return a.x * b.y - a.y * b.x;
}
float dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}
float length(Vec2 a) {
  return vec2_length(a.x, a.y);
}
Vec2 left_normal(Vec2 d) {
  return {d.y, -d.x};
}
bool finite(Vec2 p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

float wrap_angle(float a) {
  // Into [−π, π).
  float r = std::fmod(a + kPi, 2 * kPi);
  if (r < 0) r += 2 * kPi;
  return r - kPi;
}

float side_width(const HalfWidths& w, float side) {
  return side > 0 ? w.left : w.right;
}

struct Outline {
  std::span<const Vec2> p;
  std::span<const HalfWidths> w;
  std::vector<Vec2> d;
  bool closed = false;
  LineJoin join = LineJoin::miter;
  float limit = 1;

  HalfWidths width(std::size_t i) const { return i < w.size() ? w[i] : HalfWidths{}; }
  std::size_t segments() const { return p.size() - 1; }
};

std::vector<SideSegment> side_segments(const Outline& o, float side) {
  std::vector<SideSegment> segs(o.segments());
  for (std::size_t i = 0; i < segs.size(); ++i) {
    const Vec2 nu = left_normal(o.d[i]);
    segs[i].a = o.p[i] + nu * (side * side_width(o.width(i), side));
    segs[i].b = o.p[i + 1] + nu * (side * side_width(o.width(i + 1), side));
  }
  return segs;
}

JoinRecord outer_join(const Outline& o, Vec2 P, Vec2 dp, Vec2 dn, float side, float w) {
  const Vec2 np = left_normal(dp);
  const Vec2 nn = left_normal(dn);
  JoinRecord r;
  r.kind = JoinKind::list;
  if (o.join == LineJoin::round) {
    const Vec2 sp = np * side;
    const Vec2 sn = nn * side;
    const float alpha = std::atan2(sp.y, sp.x);
    float sweep = wrap_angle(std::atan2(sn.y, sn.x) - alpha);
    if (dot(dp, dn) < -0.5f) {
      const Vec2 back = dp - dn;
      const float mu = wrap_angle(std::atan2(back.y, back.x) - alpha);
      if (sweep * mu < 0 || std::fabs(sweep) < std::fabs(mu))
        sweep += sweep >= 0 ? -2 * kPi : 2 * kPi;
    }
    std::vector<Vec2> arc = arc_points(P, alpha, sweep, w);
    if (arc.size() > 2) r.points.assign(arc.begin() + 1, arc.end() - 1);
    return r;
  }
  if (o.join == LineJoin::miter) {
    const float k = 1 + dot(np, nn);
    if (k > 1e-6f && o.limit * o.limit * k >= 2) r.points.push_back(P + (np + nn) * (side * w / k));
  }
  return r;
}

// The inner side of a turn: the two offset segments cut at their crossing.
JoinRecord inner_join(SideSegment& prev, SideSegment& next) {
  const double spx = prev.a.x, spy = prev.a.y;
  const double ax = prev.b.x - spx, ay = prev.b.y - spy;
  const double ex = double(next.b.x) - next.a.x, ey = double(next.b.y) - next.a.y;
  const double bx = next.a.x - spx, by = next.a.y - spy;
  const double det = ax * ey - ay * ex;
  JoinRecord r;
  r.kind = JoinKind::centre;
  if (!std::isfinite(det) || std::fabs(det) <= 1e-12) return r;
  const double u = (bx * ey - by * ex) / det;
  const double v = (bx * ay - by * ax) / det;
  if (!(u >= 0 && u <= 1 && v >= 0 && v <= 1)) return r;
  const Vec2 x{static_cast<float>(spx + u * ax), static_cast<float>(spy + u * ay)};
  if (!finite(x)) return r;
  r.kind = JoinKind::point;
  r.point = x;
  prev.t1 = u;
  next.t0 = v;
  return r;
}

void visit_joint(const Outline& o, std::vector<SideSegment>& left, std::vector<SideSegment>& right,
                 std::size_t at, std::size_t prev, std::size_t next) {
  const Vec2 dp = o.d[prev];
  const Vec2 dn = o.d[next];
  const float c = cross(dp, dn);
  const float turn = c >= 0 ? 1.0f : -1.0f;
  const HalfWidths hw = o.width(at);
  const bool straight = dot(dp, dn) > 0 && std::max(hw.left, hw.right) * std::fabs(c) < 0.05f;
  for (float side : {1.0f, -1.0f}) {
    auto& segs = side > 0 ? left : right;
    const float w = side_width(hw, side);
    const Vec2 P = o.p[at];
    const Vec2 A = P + left_normal(dp) * (side * w);
    const Vec2 B = P + left_normal(dn) * (side * w);
    JoinRecord r;
    if (w <= 1e-4f || length(A - B) < 1e-4f || (side == turn && straight)) {
      r.kind = JoinKind::point;
      r.point = (A + B) * 0.5f;
    } else if (side == turn) {
      r = outer_join(o, P, dp, dn, side, w);
    } else {
      r = inner_join(segs[prev], segs[next]);
    }
    segs[next].join = std::move(r);
  }
}

void mark_swallowed(std::vector<SideSegment>& segs) {
  const std::size_t n = segs.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!(segs[i].t0 > segs[i].t1)) continue;
    for (std::size_t j : {i, (i + 1) % n}) {
      if (segs[j].join.kind == JoinKind::point) segs[j].join.kind = JoinKind::centre;
    }
  }
}

void push_point(std::vector<Vec2>& out, Vec2 p) {
  if (out.empty() || !(out.back() == p)) out.push_back(p);
}

std::vector<Vec2> side_polyline(const Outline& o, const std::vector<SideSegment>& segs) {
  std::vector<Vec2> out;
  const std::size_t n = segs.size();
  for (std::size_t i = 0; i < n; ++i) {
    const SideSegment& s = segs[i];
    const Vec2 prev_end = segs[i == 0 ? n - 1 : i - 1].b;
    switch (s.join.kind) {
      case JoinKind::none:
        push_point(out, s.a);
        break;
      case JoinKind::point:
        push_point(out, s.join.point);
        break;
      case JoinKind::list:
        push_point(out, prev_end);
        for (Vec2 q : s.join.points)
          push_point(out, q);
        push_point(out, s.a);
        break;
      case JoinKind::centre:
        push_point(out, prev_end);
        push_point(out, o.p[i]);
        push_point(out, s.a);
        break;
    }
  }
  if (!o.closed) push_point(out, segs[n - 1].b);
  return out;
}

bool has_centre(const std::vector<SideSegment>& segs) {
  return std::any_of(segs.begin(), segs.end(),
                     [](const SideSegment& s) { return s.join.kind == JoinKind::centre; });
}

}  // namespace

std::vector<Vec2> arc_points(Vec2 c, float start, float sweep, float radius) {
  if (!(radius > 1e-4f) || !std::isfinite(start) || !std::isfinite(sweep)) return {};
  const float step = 2 * std::acos(std::clamp(1 - 0.1f / radius, -1.0f, 1.0f));
  int n = 64;
  if (step > 0.001f)
    n = static_cast<int>(std::clamp(std::ceil(std::fabs(sweep) / step), 2.0f, 64.0f));
  std::vector<Vec2> out;
  out.reserve(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i <= n; ++i) {
    const float t = start + sweep * static_cast<float>(i) / static_cast<float>(n);
    out.push_back({c.x + radius * std::cos(t), c.y + radius * std::sin(t)});
  }
  return out;
}

std::vector<Vec2> stroke_cap_points(Vec2 point, Vec2 dir, Vec2 normal, float left, float right,
                                    LineCap cap, bool forward) {
  const float avg = (left + right) / 2;
  if (!(avg > 1e-4f) || !finite(dir)) return {};
  std::vector<Vec2> out;
  if (cap == LineCap::round) {
    const Vec2 centre = point + normal * ((left - right) / 2);
    std::vector<Vec2> arc =
        arc_points(centre, std::atan2(normal.y, normal.x), forward ? kPi : -kPi, avg);
    if (arc.size() > 2) out.assign(arc.begin() + 1, arc.end() - 1);
  } else if (cap == LineCap::square) {
    out = {point + normal * left + dir * avg, point - normal * right + dir * avg};
  }
  if (!forward) std::reverse(out.begin(), out.end());
  return out;
}

std::vector<Vec2> stroke_dot_polygon(Vec2 point, Vec2 dir, float left, float right, LineCap cap) {
  if (cap == LineCap::butt || !((left + right) / 2 > 1e-4f) || !finite(point) || !finite(dir))
    return {};
  const Vec2 nu = left_normal(dir);
  std::vector<Vec2> out{point + nu * left};
  for (Vec2 q : stroke_cap_points(point, dir, nu, left, right, cap, true))
    out.push_back(q);
  out.push_back(point - nu * right);
  for (Vec2 q : stroke_cap_points(point, dir * -1.0f, nu, left, right, cap, false))
    out.push_back(q);
  return out;
}

std::vector<float> polyline_cumulative_lengths(std::span<const Vec2> points) {
  std::vector<float> out;
  out.reserve(points.size());
  float total = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) total += length(points[i] - points[i - 1]);
    out.push_back(total);
  }
  return out;
}

bool polygon_is_convex(std::span<const Vec2> pts) {
  const std::size_t n = pts.size();
  if (n < 3) return false;
  std::vector<Vec2> edges;
  edges.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 e = pts[(i + 1) % n] - pts[i];
    if (!finite(e)) return false;
    if (e.x != 0 || e.y != 0) edges.push_back(e);
  }
  const auto lower = [](Vec2 e) { return e.y < 0 || (e.y == 0 && e.x < 0); };
  float sign = 0;
  int changes = 0;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const Vec2 a = edges[i];
    const Vec2 b = edges[(i + 1) % edges.size()];
    const float c = cross(a, b);
    if (c != 0) {
      if (sign != 0 && (c > 0) != (sign > 0)) return false;
      sign = c;
    } else if (dot(a, b) < 0) {
      return false;
    }
    if (lower(a) != lower(b)) ++changes;
  }
  return sign != 0 && changes < 3;
}

bool stroke_polyline(std::span<const Vec2> points, std::span<const HalfWidths> widths, bool closed,
                     LineCap cap, LineJoin join, float miter_limit, std::vector<Polygon>& out) {
  if (points.size() < 2) return false;
  Outline o{points, widths, {}, closed, join, std::clamp(miter_limit, 1.0f, 100.0f)};
  if (!(o.limit >= 1)) o.limit = 1;
  o.d.reserve(o.segments());
  for (std::size_t i = 0; i < o.segments(); ++i) {
    const Vec2 e = points[i + 1] - points[i];
    o.d.push_back(vec2_normalize(e.x, e.y));
  }
  auto left = side_segments(o, 1);
  auto right = side_segments(o, -1);
  const std::size_t n = points.size();
  for (std::size_t i = 1; i + 1 < n; ++i)
    visit_joint(o, left, right, i, i - 1, i);
  if (closed) visit_joint(o, left, right, 0, o.segments() - 1, 0);
  mark_swallowed(left);
  mark_swallowed(right);
  std::vector<Vec2> lp = side_polyline(o, left);
  std::vector<Vec2> rp = side_polyline(o, right);
  std::reverse(rp.begin(), rp.end());
  if (closed) {
    const bool simple =
        !has_centre(left) && !has_centre(right) && polygon_is_convex(points.first(n - 1));
    out.push_back(std::move(lp));
    out.push_back(std::move(rp));
    return simple;
  }
  const HalfWidths we = o.width(n - 1);
  const HalfWidths ws = o.width(0);
  const Vec2 de = o.d[n - 2];
  const Vec2 ds = o.d[0];
  Polygon poly;
  for (Vec2 q : lp)
    push_point(poly, q);
  for (Vec2 q : stroke_cap_points(points[n - 1], de, left_normal(de), we.left, we.right, cap, true))
    push_point(poly, q);
  for (Vec2 q : rp)
    push_point(poly, q);
  for (Vec2 q :
       stroke_cap_points(points[0], ds * -1.0f, left_normal(ds), ws.left, ws.right, cap, false))
    push_point(poly, q);
  out.push_back(std::move(poly));
  return false;
}

}  // namespace kestrova
