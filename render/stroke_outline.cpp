#include "render/stroke_outline.hpp"

#include <algorithm>
#include <cmath>

#include "doc/stroke_ops.hpp"
#include "doc/width_profile.hpp"
#include "geom/path.hpp"

namespace kestrova {
namespace {

bool near(Vec2 a, Vec2 b) {
  return vec2_length(a.x - b.x, a.y - b.y) <= 1e-6f;
}
bool finite(Vec2 p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

float profile_peak(std::span<const WidthPoint> profile) {
  float peak = 0;
  for (const WidthPoint& p : profile) {
    if (p.left == p.left) peak = std::max(peak, p.left);
    if (p.right == p.right) peak = std::max(peak, p.right);
  }
  return peak;
}

std::vector<Vec2> clean_points(const Polyline& sub) {
  std::vector<Vec2> out;
  out.reserve(sub.points.size() + 1);
  for (Vec2 p : sub.points) {
    if (!finite(p)) continue;
    if (!out.empty() && near(out.back(), p)) continue;
    out.push_back(p);
  }
  if (sub.closed && !out.empty() && !near(out.back(), out.front())) out.push_back(out.front());
  return out;
}

std::vector<Vec2> resample(const Polyline& sub) {
  std::vector<Vec2> in;
  in.reserve(sub.points.size() + 1);
  for (Vec2 p : sub.points)
    if (finite(p)) in.push_back(p);
  if (sub.closed && !in.empty() && !near(in.back(), in.front())) in.push_back(in.front());
  if (in.size() < 2) return in;
  const std::vector<float> cum = polyline_cumulative_lengths(in);
  const float step = std::clamp(cum.back() / 256, 0.75f, 8.0f);
  const bool cut = in.size() < kProfilePointLimit;
  std::vector<Vec2> out{in.front()};
  for (std::size_t i = 0; i + 1 < in.size(); ++i) {
    const Vec2 a = in[i];
    const Vec2 b = in[i + 1];
    const float len = cum[i + 1] - cum[i];
    if (cut && std::isfinite(len)) {
      const float n = std::clamp(std::ceil(len / step), 1.0f, 8192.0f);
      const int parts = static_cast<int>(n);
      for (int k = 1; k < parts && out.size() < kProfilePointLimit; ++k)
        out.push_back(a + (b - a) * (static_cast<float>(k) / n));
    }
    if (!near(out.back(), b)) out.push_back(b);
  }
  return out;
}

struct Cleaned {
  std::vector<Vec2> points;
  std::vector<HalfWidths> widths;
  std::vector<float> cum;
  bool closed = false;
};

void assign_widths(Cleaned& c, float h, std::span<const WidthPoint> profile, bool has_profile,
                   const std::optional<Affine>& inverse, bool mirrored) {
  c.widths.assign(c.points.size(), {h, h});
  if (!has_profile) return;
  std::vector<Vec2> mapped = c.points;
  if (inverse)
    for (Vec2& p : mapped)
      p = inverse->apply(p);
  const std::vector<float> d = polyline_cumulative_lengths(mapped);
  const float total = d.back() > 0 && std::isfinite(d.back()) ? d.back() : 1.0f;
  for (std::size_t i = 0; i < c.points.size(); ++i) {
    const WidthFactors f = width_profile_at(profile, d[i] / total);
    c.widths[i] =
        mirrored ? HalfWidths{f.right * h, f.left * h} : HalfWidths{f.left * h, f.right * h};
  }
}

struct Interp {
  Vec2 point;
  HalfWidths widths;
  Vec2 dir;
};

// The point at arc length a, searching forward from segment `j`.
Interp point_at(const Cleaned& c, float a, std::size_t& j) {
  const std::size_t last = c.points.size() - 2;
  while (j < last && a > c.cum[j + 1])
    ++j;
  const float seg = c.cum[j + 1] - c.cum[j];
  const float u = seg > 0 ? std::clamp((a - c.cum[j]) / seg, 0.0f, 1.0f) : 0.0f;
  const Vec2 p0 = c.points[j];
  const Vec2 p1 = c.points[j + 1];
  const Vec2 e = p1 - p0;
  const HalfWidths w0 = c.widths[j];
  const HalfWidths w1 = c.widths[j + 1];
  return {p0 + e * u,
          {w0.left + (w1.left - w0.left) * u, w0.right + (w1.right - w0.right) * u},
          vec2_normalize(e.x, e.y)};
}

struct DashState {
  std::size_t budget = kDashBudget;
};

void dash_interval(const Cleaned& c, float a, float b, const DashPattern& dash, std::size_t& seg,
                   std::vector<Polygon>& out) {
  if (b - a <= 1e-6f) {
    const Interp at = point_at(c, a, seg);
    std::vector<Vec2> dot =
        stroke_dot_polygon(at.point, at.dir, at.widths.left, at.widths.right, dash.cap);
    if (!dot.empty()) out.push_back(std::move(dot));
    return;
  }
  std::size_t search = seg;
  const Interp start = point_at(c, a, search);
  seg = search;
  std::vector<Vec2> pts{start.point};
  std::vector<HalfWidths> ws{start.widths};
  for (std::size_t i = search + 1; i < c.points.size() && c.cum[i] < b; ++i) {
    if (!(c.cum[i] > a) || near(pts.back(), c.points[i])) continue;
    pts.push_back(c.points[i]);
    ws.push_back(c.widths[i]);
  }
  std::size_t end_search = search;
  const Interp end = point_at(c, b, end_search);
  if (!near(pts.back(), end.point)) {
    pts.push_back(end.point);
    ws.push_back(end.widths);
  }
  stroke_polyline(pts, ws, false, dash.cap, dash.join, dash.miter_limit, out);
}

void dash_subpath(const Cleaned& c, const DashPattern& dash, DashState& state,
                  std::vector<Polygon>& out) {
  const float total = c.cum.back();
  if (!(total > 0) || !std::isfinite(total)) return;
  float period = 0;
  std::vector<float> before;
  for (float l : dash.lengths) {
    before.push_back(period);
    period += l;
  }
  float phase = std::isfinite(dash.offset) ? std::fmod(dash.offset, period) : 0.0f;
  if (phase < 0) phase += period;
  std::size_t seg = 0;
  for (std::uint64_t k = 0;; ++k) {
    const float base = static_cast<float>(k) * period - phase;
    for (std::size_t i = 0; i < dash.lengths.size(); ++i) {
      const float a = before[i] + base;
      if (a > total) return;
      if (i % 2 != 0) continue;
      const float b = a + dash.lengths[i];
      const bool taken = dash.lengths[i] == 0 ? a >= 0 : (a < total && b > 0);
      if (!taken) continue;
      if (state.budget == 0) {
        dash_interval(c, std::max(a, 0.0f), total, dash, seg, out);
        return;
      }
      --state.budget;
      dash_interval(c, std::max(a, 0.0f), std::min(b, total), dash, seg, out);
    }
  }
}

bool usable_dash(const std::vector<float>& lengths) {
  if (lengths.size() < 2) return false;
  float sum = 0;
  for (float l : lengths) {
    if (!std::isfinite(l) || l < 0) return false;
    sum += l;
  }
  return sum > 1e-6f;
}

}  // namespace

std::vector<Polygon> stroke_outline_build(std::span<const Polyline> subpaths, float h,
                                          const DashPattern& dash_in,
                                          std::span<const WidthPoint> profile, bool has_profile,
                                          const std::optional<Affine>& inverse, bool mirrored) {
  if (!(h > 0) || !std::isfinite(h)) return {};
  DashPattern dash = dash_in;
  const bool dashed = usable_dash(dash.lengths);
  if (!dashed) dash.lengths.clear();
  const bool dots_allowed =
      dash.cap == LineCap::round && dash.join == LineJoin::round && !dashed && !has_profile;
  DashState state;
  std::vector<Polygon> out;
  std::size_t producing = 0;
  bool simple_ring = false;
  for (const Polyline& sub : subpaths) {
    Cleaned c;
    c.points = has_profile ? resample(sub) : clean_points(sub);
    const std::size_t before = out.size();
    if (c.points.size() >= 2) {
      c.closed = sub.closed && vec2_length(c.points.back().x - c.points.front().x,
                                           c.points.back().y - c.points.front().y) <= 1e-4f;
      c.cum = polyline_cumulative_lengths(c.points);
      assign_widths(c, h, profile, has_profile, inverse, mirrored);
      if (dashed) {
        dash_subpath(c, dash, state, out);
      } else {
        simple_ring = stroke_polyline(c.points, c.widths, c.closed, dash.cap, dash.join,
                                      dash.miter_limit, out) &&
                      c.closed;
      }
    } else if (c.points.size() == 1 && sub.points.size() > 1 && dots_allowed) {
      std::vector<Vec2> dot = stroke_dot_polygon(c.points[0], {1, 0}, h, h, LineCap::round);
      if (!dot.empty()) out.push_back(std::move(dot));
      simple_ring = false;
    }
    if (out.size() > before) ++producing;
  }
  if (!has_profile && !dashed && producing == 1 && simple_ring) return out;
  return merge_outline_polygons(std::move(out));
}

std::optional<StrokeOutline> stroke_outline_polygons(std::span<const Polyline> subpaths,
                                                     const Stroke& stroke, const Affine& affine,
                                                     bool thin_strokes) {
  const auto& m = affine.m;
  const float det = m[0] * m[3] - m[1] * m[2];
  const float s = std::sqrt(std::fabs(det));
  float w = stroke.width * s;
  if (!(w > 0) || !std::isfinite(w)) return std::nullopt;
  const bool has_profile = static_cast<bool>(stroke.profile);
  std::span<const WidthPoint> profile;
  if (has_profile) profile = *stroke.profile;
  const float wmax = has_profile ? w * profile_peak(profile) : w;
  if (!(wmax > 0) || !std::isfinite(wmax)) return std::nullopt;
  StrokeOutline result;
  if (thin_strokes && wmax < 1) {
    result.alpha = wmax;
    w = w / wmax;
  }
  DashPattern dash;
  dash.miter_limit = stroke.style.miter_limit;
  dash.cap = stroke.style.cap;
  dash.join = stroke.style.join;
  const DashKind kind = dash_kind(stroke.style.dash);
  if (kind == DashKind::dotted) dash.cap = LineCap::round;
  if (kind != DashKind::solid) {
    const DashArray arr = dash_lengths(stroke.style.dash, stroke.width);
    float sum = 0;
    for (float l : arr.lengths) {
      dash.lengths.push_back(l * s);
      sum += l * s;
    }
    dash.offset = arr.offset * s;
    if (!(sum > 0) || !std::isfinite(sum)) {
      dash.lengths.clear();
    } else if (thin_strokes && sum < 1) {
      float on = 0;
      for (std::size_t i = 0; i < dash.lengths.size(); i += 2)
        on += dash.lengths[i];
      const float caps = dash.cap == LineCap::butt
                             ? 0.0f
                             : std::ceil(static_cast<float>(dash.lengths.size()) / 2) * w;
      result.alpha *= std::clamp((on + caps) / sum, 0.0f, 1.0f);
      dash.lengths.clear();
    }
  }
  std::optional<Affine> inverse;
  bool mirrored = false;
  if (has_profile) {
    inverse = affine_inverse(affine);
    mirrored = det < 0;
  }
  result.polygons =
      stroke_outline_build(subpaths, w / 2, dash, profile, has_profile, inverse, mirrored);
  return result;
}

Path stroke_outline_path(const Path& path, const Affine& affine, const Stroke& stroke,
                         float tolerance) {
  const std::vector<Polyline> subpaths = path_flatten(path, affine, tolerance);
  const auto outline = stroke_outline_polygons(subpaths, stroke, affine, false);
  Path out;
  if (!outline) return out;
  for (const Polygon& poly : outline->polygons) {
    if (poly.empty()) continue;
    out.move_to(poly.front());
    for (std::size_t i = 1; i < poly.size(); ++i)
      out.line_to(poly[i]);
    out.close();
  }
  return out;
}

}  // namespace kestrova
