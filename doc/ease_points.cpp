#include "doc/ease_points.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "doc/ease_names.hpp"
#include "doc/easing_eval.hpp"
#include "geom/orderings.hpp"
#include "geom/vec2.hpp"

namespace kestrova {
namespace {

// Lists longer than this are not even looked at.
constexpr std::size_t kMaxEasePointsRead = 65'536;
constexpr float kMaxEaseY = 10.0f;

// min(max(v, lo), hi): never undefined when a malformed list makes lo > hi.
float clamp_to(float v, float lo, float hi) {
  return std::min(std::max(v, lo), hi);
}

bool finite(Vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}

Vec2 negated(Vec2 v) {
  return {-v.x, -v.y};
}

std::vector<EasePoint> two_point_curve(const std::array<float, 4>& c) {
  return {
      EasePoint{{0, 0}, {0, 0}, {c[0], c[1]}, false},
      EasePoint{{1, 1}, {c[2] - 1.0f, c[3] - 1.0f}, {0, 0}, false},
  };
}

// The quarter circle as two 45° arcs; handle length 4/3·tan(π/16).
std::vector<EasePoint> circ_in_points() {
  return {
      EasePoint{{0, 0}, {0, 0}, {0.2652165f, 0}, false},
      EasePoint{{0.70710677f, 0.29289323f},
                {-0.18753637f, -0.18753637f},
                {0.18753637f, 0.18753637f},
                false},
      EasePoint{{1, 1}, {0, -0.2652165f}, {0, 0}, false},
  };
}

// Anchors on the family's In curve with handles along its slope. Bounce is
// cut at its cusps, so each cusp is an anchor whose two slopes are measured
// from inside their own segments.
std::vector<EasePoint> sampled_family_in_points(EaseFamily family) {
  static constexpr double kUnit[] = {0.0, 1.0};
  static constexpr double kBounce[] = {0.0, 1.0 / 11.0, 3.0 / 11.0, 7.0 / 11.0, 1.0};
  const std::span<const double> breaks = family == EaseFamily::Bounce
                                             ? std::span<const double>(kBounce)
                                             : std::span<const double>(kUnit);
  int pieces = 1;
  if (family == EaseFamily::Quart || family == EaseFamily::Quint || family == EaseFamily::Sine) {
    pieces = 4;
  } else if (family == EaseFamily::Elastic) {
    pieces = 24;
  }

  std::vector<double> xs;
  for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
    const double b = breaks[k];
    const double width = breaks[k + 1] - b;
    for (int j = 0; j < pieces; ++j)
      xs.push_back(b + width * j / pieces);
  }
  xs.push_back(1.0);

  std::vector<EasePoint> points(xs.size());
  for (std::size_t i = 0; i < xs.size(); ++i) {
    points[i].at = {static_cast<float>(xs[i]), static_cast<float>(ease_family_in(family, xs[i]))};
  }
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    const double x0 = xs[i];
    const double x1 = xs[i + 1];
    const double h = (x1 - x0) / 3.0;
    const double slope0 = ease_slope_at(family, x0, x0, x1);
    const double slope1 = ease_slope_at(family, x1, x0, x1);
    points[i].out = {static_cast<float>(h), static_cast<float>(slope0 * h)};
    points[i + 1].in = {static_cast<float>(-h), static_cast<float>(-slope1 * h)};
  }
  return points;
}

// The Out curve of an In list: reversed and turned half a turn about (0.5, 0.5).
std::vector<EasePoint> mirrored(const std::vector<EasePoint>& in) {
  std::vector<EasePoint> out;
  out.reserve(in.size());
  for (auto it = in.rbegin(); it != in.rend(); ++it) {
    out.push_back(EasePoint{
        {1.0f - it->at.x, 1.0f - it->at.y}, negated(it->out), negated(it->in), it->smooth});
  }
  return out;
}

// The In list on the first half, its Out list on the second, meeting at
// (0.5, 0.5) in one anchor with the In side's incoming handle and the Out
// side's outgoing one.
std::vector<EasePoint> in_out_of(const std::vector<EasePoint>& in) {
  std::vector<EasePoint> result;
  result.reserve(2 * in.size());
  for (const EasePoint& p : in) {
    result.push_back(EasePoint{p.at * 0.5f, p.in * 0.5f, p.out * 0.5f, p.smooth});
  }
  const std::vector<EasePoint> second = mirrored(in);
  if (second.empty()) return result;
  result.back().out = second.front().out * 0.5f;
  for (std::size_t i = 1; i < second.size(); ++i) {
    const EasePoint& p = second[i];
    result.push_back(
        EasePoint{p.at * 0.5f + Vec2{0.5f, 0.5f}, p.in * 0.5f, p.out * 0.5f, p.smooth});
  }
  return result;
}

// Unit vector in double precision; a handle not longer than 1e-12 gives zero.
std::array<double, 2> unit_of(Vec2 v) {
  const double len = std::hypot(static_cast<double>(v.x), static_cast<double>(v.y));
  if (!(len > 1e-12)) return {0.0, 0.0};
  return {v.x / len, v.y / len};
}

// Inner anchors whose handles point straight away from each other are smooth.
void mark_smooth_points(std::vector<EasePoint>& points) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    EasePoint& p = points[i];
    p.smooth = false;
    if (i == 0 || i + 1 == points.size()) continue;
    const double len_in = std::hypot(static_cast<double>(p.in.x), static_cast<double>(p.in.y));
    const double len_out = std::hypot(static_cast<double>(p.out.x), static_cast<double>(p.out.y));
    if (!(len_in > 1e-9 && len_out > 1e-9)) continue;
    const auto u = unit_of(p.in);
    const auto v = unit_of(p.out);
    p.smooth = std::fabs(1.0 + u[0] * v[0] + u[1] * v[1]) < 0.001;
  }
}

std::vector<EasePoint> preset_points(EasePreset preset) {
  const std::vector<EasePoint> in = preset.family == EaseFamily::Circ
                                        ? circ_in_points()
                                        : sampled_family_in_points(preset.family);
  std::vector<EasePoint> points;
  switch (preset.direction) {
    case EaseDirection::In:
      points = in;
      break;
    case EaseDirection::Out:
      points = mirrored(in);
      break;
    case EaseDirection::InOut:
      points = in_out_of(in);
      break;
  }
  mark_smooth_points(points);
  return ease_points_sanitized(std::move(points));
}

}  // namespace

std::vector<EasePoint> default_ease_points() {
  constexpr float kThird = 1.0f / 3.0f;
  return {
      EasePoint{{0, 0}, {0, 0}, {kThird, kThird}, false},
      EasePoint{{1, 1}, {-kThird, -kThird}, {0, 0}, false},
  };
}

std::vector<EasePoint> easing_to_ease_points(const Easing& easing) {
  switch (easing.kind) {
    case EasingKind::Linear:
      return ease_points_sanitized(default_ease_points());
    case EasingKind::Classic:
    case EasingKind::CubicBezier:
      return ease_points_sanitized(two_point_curve(*easing_bezier_controls(easing)));
    case EasingKind::Custom:
      // Shown exactly as stored, even when it is not well formed.
      return easing.points ? *easing.points : std::vector<EasePoint>{};
    case EasingKind::Sampled:
      return easing.sampled ? sampled_ease_points(easing.sampled->values) : sampled_ease_points({});
    default:
      break;
  }
  if (const auto preset = ease_preset_of(easing.kind)) return preset_points(*preset);
  return ease_points_sanitized(default_ease_points());
}

std::vector<EasePoint> ease_points_sanitized(std::vector<EasePoint> points) {
  if (points.size() > kMaxEasePointsRead) points.resize(kMaxEasePointsRead);
  std::erase_if(points, [](const EasePoint& p) { return !finite(p.at); });
  for (EasePoint& p : points) {
    p.at.x = std::clamp(p.at.x, 0.0f, 1.0f);
    p.at.y = std::clamp(p.at.y, -kMaxEaseY, kMaxEaseY);
    if (!finite(p.in)) p.in = {};
    if (!finite(p.out)) p.out = {};
  }
  if (points.size() < 2) {
    std::vector<EasePoint> fallback = default_ease_points();
    ease_points_clamp_handles(fallback);
    return fallback;
  }

  stable_sort_by(points, [](const EasePoint& a, const EasePoint& b) {
    return total_order_less(a.at.x, b.at.x);
  });

  if (points.size() > kMaxEasePoints) {
    // Evenly spread picks that keep both ends.
    const std::size_t n = points.size();
    std::vector<EasePoint> kept(kMaxEasePoints);
    for (std::size_t j = 0; j < kMaxEasePoints; ++j)
      kept[j] = points[j * (n - 1) / (kMaxEasePoints - 1)];
    points = std::move(kept);
  }

  points.front().at = {0.0f, 0.0f};
  points.back().at = {1.0f, 1.0f};
  ease_points_clamp_handles(points);
  return points;
}

void ease_points_clamp_handles(std::span<EasePoint> points) {
  const std::size_t n = points.size();
  for (std::size_t k = 0; k < n; ++k) {
    EasePoint& p = points[k];
    const float y_lo = -kMaxEaseY - p.at.y;
    const float y_hi = kMaxEaseY - p.at.y;
    if (k == 0) {
      p.in = {};
    } else {
      p.in.x = clamp_to(p.in.x, points[k - 1].at.x - p.at.x, 0.0f);
      p.in.y = clamp_to(p.in.y, y_lo, y_hi);
    }
    if (k + 1 == n) {
      p.out = {};
    } else {
      p.out.x = clamp_to(p.out.x, 0.0f, points[k + 1].at.x - p.at.x);
      p.out.y = clamp_to(p.out.y, y_lo, y_hi);
    }
  }
}

std::vector<EasePoint> sampled_ease_points(std::span<const float> values) {
  // Signed on purpose: an empty list has n − 1 = −1, as the index rule expects.
  const auto n = static_cast<std::int64_t>(values.size());
  const std::int64_t last = n - 1;
  const std::int64_t segments = std::clamp<std::int64_t>(last, 1, 47);
  const float divisor = static_cast<float>(n == 1 ? 1 : last);

  std::vector<EasePoint> points(static_cast<std::size_t>(segments + 1));
  for (std::int64_t j = 0; j <= segments; ++j) {
    const std::int64_t index = j * last / segments;
    const float y = index >= 0 && index < n ? values[static_cast<std::size_t>(index)] : 0.0f;
    points[static_cast<std::size_t>(j)].at = {static_cast<float>(index) / divisor, y};
  }
  // Handles a third of the way to each neighbour make the curve the polyline
  // through the samples.
  for (std::size_t j = 0; j < points.size(); ++j) {
    const Vec2 at = points[j].at;
    if (j > 0) {
      const Vec2 d = points[j - 1].at - at;
      points[j].in = {d.x / 3.0f, d.y / 3.0f};
    }
    if (j + 1 < points.size()) {
      const Vec2 d = points[j + 1].at - at;
      points[j].out = {d.x / 3.0f, d.y / 3.0f};
    }
  }
  return ease_points_sanitized(std::move(points));
}

EaseEditResult ease_points_move(std::span<const EasePoint> points, std::size_t index, float x,
                                float y) {
  if (index >= points.size()) return std::unexpected(EaseEditRefusal::no_such_point);
  if (index == 0 || index + 1 == points.size()) return std::unexpected(EaseEditRefusal::end_point);
  if (!std::isfinite(x) || !std::isfinite(y)) return std::unexpected(EaseEditRefusal::not_finite);

  std::vector<EasePoint> out(points.begin(), points.end());
  EasePoint& p = out[index];
  p.at.x = clamp_to(x, out[index - 1].at.x, out[index + 1].at.x);
  p.at.y = clamp_to(y, -kMaxEaseY, kMaxEaseY);
  ease_points_clamp_handles(out);
  return out;
}

EaseEditResult ease_points_convert(std::span<const EasePoint> points, std::size_t index,
                                   bool smooth) {
  if (index >= points.size()) return std::unexpected(EaseEditRefusal::no_such_point);
  std::vector<EasePoint> out(points.begin(), points.end());
  EasePoint& p = out[index];
  if (!smooth) {
    p.in = {};
    p.out = {};
    p.smooth = false;
    ease_points_clamp_handles(out);
    return out;
  }

  const bool has_prev = index > 0;
  const bool has_next = index + 1 < out.size();
  const Vec2 prev = has_prev ? out[index - 1].at : p.at;
  const Vec2 next = has_next ? out[index + 1].at : p.at;
  // Along the chord through the neighbours, like a Catmull-Rom tangent.
  const float span = next.x - prev.x;
  const float slope = span > 1e-6f ? (next.y - prev.y) / span : 0.0f;
  p.smooth = has_prev && has_next;
  if (has_prev) {
    const float a = (p.at.x - prev.x) / 3.0f;
    p.in = {-a, -a * slope};
  }
  if (has_next) {
    const float b = (next.x - p.at.x) / 3.0f;
    p.out = {b, b * slope};
  }
  ease_points_clamp_handles(out);
  return out;
}

EaseEditResult ease_points_set_handle(std::span<const EasePoint> points, std::size_t index,
                                      EaseHandleSide side, float x, float y) {
  if (index >= points.size()) return std::unexpected(EaseEditRefusal::no_such_point);
  const bool first = index == 0;
  const bool last = index + 1 == points.size();
  if ((side == EaseHandleSide::In && first) || (side == EaseHandleSide::Out && last)) {
    return std::unexpected(EaseEditRefusal::end_point);
  }
  if (!std::isfinite(x) || !std::isfinite(y)) return std::unexpected(EaseEditRefusal::not_finite);

  std::vector<EasePoint> out(points.begin(), points.end());
  EasePoint& p = out[index];
  Vec2& moved = side == EaseHandleSide::In ? p.in : p.out;
  Vec2& opposite = side == EaseHandleSide::In ? p.out : p.in;
  moved = {x - p.at.x, y - p.at.y};
  ease_points_clamp_handles(out);

  if (!first && !last && p.smooth) {
    const Vec2 u = vec2_normalize(moved.x, moved.y);
    if (u.x != 0.0f || u.y != 0.0f) {
      // A collapsed opposite handle still gets a direction the editor can grab.
      const float length = std::max(vec2_length(opposite.x, opposite.y), 0.001f);
      opposite = {-u.x * length, -u.y * length};
      ease_points_clamp_handles(out);
    }
  }
  return out;
}

}  // namespace kestrova
