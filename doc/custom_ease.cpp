#include "doc/custom_ease.hpp"

#include <algorithm>
#include <cmath>

#include "base/text_clean.hpp"
#include "doc/document.hpp"
#include "doc/ease_points.hpp"
#include "doc/easing_eval.hpp"
#include "geom/cubic.hpp"

namespace kestrova {
namespace {

constexpr float kMinAddX = 0.0001f;
constexpr float kMaxAddX = 0.9999f;
constexpr float kAnchorGap = 0.0001f;
constexpr float kMaxSample = 10.0f;

// Length and unit vector in double precision; a vector not longer than
// 1e-12 has no direction.
struct Direction {
  double length = 0;
  double ux = 0;
  double uy = 0;
};

Direction direction_of(Vec2 v) {
  const double length = std::hypot(static_cast<double>(v.x), static_cast<double>(v.y));
  if (!(length > 1e-12)) return {length, 0, 0};
  return {length, v.x / length, v.y / length};
}

bool handles_opposite(Vec2 in, Vec2 out) {
  const Direction a = direction_of(in);
  const Direction b = direction_of(out);
  if (!(a.length > 0.000001 && b.length > 0.000001)) return false;
  return std::fabs(a.ux * b.ux + a.uy * b.uy + 1.0) < 0.001;
}

Vec2 offset32(Point64 p, Point64 origin) {
  return {static_cast<float>(p.x - origin.x), static_cast<float>(p.y - origin.y)};
}

bool is_id_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

}  // namespace

std::optional<std::vector<EasePoint>> ease_points_from_floats(std::span<const Vec2> points) {
  const std::size_t n = points.size();
  if (n < 4 || n > kMaxEaseFloatPoints || n % 3 != 1) return std::nullopt;

  std::vector<EasePoint> curve;
  curve.reserve((n - 1) / 3 + 1);
  for (std::size_t i = 0; i < n; i += 3) {
    EasePoint p;
    p.at = points[i];
    // Handles arrive absolute; the curve keeps them relative to the anchor.
    if (i > 0) p.in = points[i - 1] - points[i];
    if (i + 1 < n) p.out = points[i + 1] - points[i];
    p.smooth = handles_opposite(p.in, p.out);
    curve.push_back(p);
  }
  return ease_points_sanitized(std::move(curve));
}

std::optional<EasePointAdded> ease_points_add(std::span<const EasePoint> points, float x) {
  if (!std::isfinite(x) || x <= kMinAddX || x >= kMaxAddX) return std::nullopt;
  if (points.size() >= kMaxEasePoints || points.size() < 2) return std::nullopt;
  for (const EasePoint& p : points) {
    if (std::fabs(p.at.x - x) < kAnchorGap) return std::nullopt;
  }

  // The last anchor at or before x, never the final one.
  const auto after = std::upper_bound(points.begin(), points.end(), x,
                                      [](float v, const EasePoint& p) { return v < p.at.x; });
  const std::size_t found = static_cast<std::size_t>(after - points.begin());
  const std::size_t seg = std::min(found == 0 ? 0 : found - 1, points.size() - 2);

  const EasePoint& left = points[seg];
  const EasePoint& right = points[seg + 1];
  const double x0 = left.at.x;
  const double x1 = right.at.x;
  const double hi = std::max(x0, x1);
  Cubic64 c{to_point64(left.at), to_point64(left.at + left.out), to_point64(right.at + right.in),
            to_point64(right.at)};
  // Only the handles' x is held to the segment: that keeps X(t) monotonic
  // for the solve while the y shape is left alone.
  c.c1.x = std::clamp(c.c1.x, x0, hi);
  c.c2.x = std::clamp(c.c2.x, x0, hi);

  const double t = bezier_t_for_x(x, x0, c.c1.x, c.c2.x, x1);
  const CubicHalves64 h = cubic_split(c, t);
  const Point64 s = h.first.p3;

  std::vector<EasePoint> out(points.begin(), points.end());
  out[seg].out = offset32(h.first.c1, c.p0);
  out[seg + 1].in = offset32(h.second.c2, c.p3);
  const EasePoint added{to_vec2(s), offset32(h.first.c2, s), offset32(h.second.c1, s), true};
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(seg + 1), added);
  return EasePointAdded{ease_points_sanitized(std::move(out)), seg + 1};
}

std::optional<std::vector<EasePoint>> ease_points_delete(std::span<const EasePoint> points,
                                                         std::size_t index) {
  if (index == 0 || index + 1 >= points.size()) return std::nullopt;
  std::vector<EasePoint> out;
  out.reserve(points.size() - 1);
  out.insert(out.end(), points.begin(), points.begin() + static_cast<std::ptrdiff_t>(index));
  out.insert(out.end(), points.begin() + static_cast<std::ptrdiff_t>(index + 1), points.end());
  return ease_points_sanitized(std::move(out));
}

SampledEase plugin_ease_curve(std::string_view name, std::string_view plugin, std::string_view ease,
                              std::span<const float> values) {
  SampledEase out;
  const std::size_t n = values.size();
  if (n > kMaxEaseSamples) {
    out.values.resize(kMaxEaseSamples);
    const std::uint64_t last = n - 1;
    const std::uint64_t steps = kMaxEaseSamples - 1;
    for (std::uint64_t i = 0; i < kMaxEaseSamples; ++i) {
      out.values[i] = values[static_cast<std::size_t>(i * last / steps)];
    }
  } else if (n < 2) {
    out.values = {0.0f, 1.0f};
  } else {
    out.values.assign(values.begin(), values.end());
  }

  const std::size_t count = out.values.size();
  const float span = static_cast<float>(count - 1);
  for (std::size_t i = 0; i < count; ++i) {
    float& v = out.values[i];
    // A lost sample falls back on the linear ease at its time.
    v = std::isfinite(v) ? std::clamp(v, -kMaxSample, kMaxSample) : static_cast<float>(i) / span;
  }
  out.values.front() = 0.0f;
  out.values.back() = 1.0f;

  std::optional<std::string> clean = saved_ease_name_clean(name);
  out.name = clean ? std::move(*clean) : std::string(kDefaultPluginEaseName);
  out.plugin = ease_id_clean(plugin);
  out.ease = ease_id_clean(ease);
  return out;
}

SampledEase plugin_ease_from_file(const SampledEase& read) {
  return plugin_ease_curve(read.name, read.plugin, read.ease, read.values);
}

std::optional<std::string> saved_ease_name_clean(std::string_view text) {
  const std::string kept = drop_control_chars(trim_unicode_space(text), kMaxEaseNameChars);
  const std::string_view trimmed = trim_unicode_space(kept);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

std::string ease_id_clean(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (out.size() == kMaxEaseNameChars) break;
    if (is_id_char(c)) out.push_back(c);
  }
  return out;
}

std::optional<TweenGroup> tween_group_from_name(std::string_view text) {
  const std::string word = ascii_lower(trim_unicode_space(text));
  if (word == "position") return TweenGroup::position;
  if (word == "rotation") return TweenGroup::rotation;
  if (word == "scale") return TweenGroup::scale;
  if (word == "color" || word == "colour") return TweenGroup::color;
  if (word == "filters") return TweenGroup::filters;
  return std::nullopt;
}

void tween_property_ease_set(std::vector<std::pair<TweenGroup, Easing>>& groups, TweenGroup group,
                             std::optional<Easing> ease) {
  std::erase_if(groups, [group](const auto& pair) { return pair.first == group; });
  if (ease) groups.emplace_back(group, std::move(*ease));
  std::stable_sort(groups.begin(), groups.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

}  // namespace kestrova
