#include "doc/width_profile.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <vector>

#include "base/text_clean.hpp"
#include "doc/equality_guard.hpp"
#include "geom/orderings.hpp"

namespace kestrova {

namespace {

constexpr float kMaxFactor = 16;
constexpr float kUniformTolerance = 1e-4f;
// A moved point stays this far from its neighbours, so the merge step of the
// normaliser never swallows it.
constexpr float kMoveClearance = 0.0015f;

using Preset = std::array<WidthPoint, 3>;
constexpr std::array<Preset, 5> kPresets = {{
    {{{0, 0, 0}, {0.5f, 1, 1}, {1, 0, 0}}},
    {{{0, 0, 0}, {0.4f, 1, 1}, {1, 1, 1}}},
    {{{0, 1, 1}, {0.6f, 1, 1}, {1, 0, 0}}},
    {{{0, 0.4f, 0.4f}, {0.5f, 1.6f, 1.6f}, {1, 0.4f, 0.4f}}},
    {{{0, 1, 1}, {0.5f, 0.25f, 0.25f}, {1, 1, 1}}},
}};

constexpr std::array<std::string_view, 6> kProfileNames = {"uniform",   "taper_both", "taper_start",
                                                           "taper_end", "bulge",      "pinch"};

float clamp_to(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}

float factor_repaired(float v) {
  return std::isfinite(v) ? clamp_to(v, 0.0f, kMaxFactor) : 1.0f;
}

float lerp(float x, float y, float t) {
  return x + (y - x) * t;
}

std::span<const WidthPoint> points_of(const WidthProfile& profile) {
  if (!profile) return {};
  return *profile;
}

std::vector<WidthPoint> normalize_points(std::span<const WidthPoint> points) {
  const std::size_t n = points.size() < kMaxWidthPointsRead ? points.size() : kMaxWidthPointsRead;
  std::vector<WidthPoint> sorted;
  sorted.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    WidthPoint p = points[i];
    if (!std::isfinite(p.t)) continue;
    p.t = clamp_to(p.t, 0.0f, 1.0f);
    p.left = factor_repaired(p.left);
    p.right = factor_repaired(p.right);
    sorted.push_back(p);
  }
  stable_sort_by(
      sorted, [](const WidthPoint& a, const WidthPoint& b) { return total_order_less(a.t, b.t); });

  std::vector<WidthPoint> out;
  out.reserve(sorted.size());
  for (const WidthPoint& p : sorted) {
    if (!out.empty() && p.t - out.back().t < kWidthPointMinGap) {
      // The later point's widths win; the kept position stays put.
      out.back().left = p.left;
      out.back().right = p.right;
    } else {
      out.push_back(p);
    }
  }
  if (out.size() > kMaxWidthPoints) out.resize(kMaxWidthPoints);
  return out;
}

// Bit for bit, so that -0 and 0 count as a change and NaN as equal to itself.
KESTROVA_COMPARES_ALL_FIELDS(WidthPoint, 3, 12);
bool same_bits(std::span<const WidthPoint> a, std::span<const WidthPoint> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::bit_cast<std::uint32_t>(a[i].t) != std::bit_cast<std::uint32_t>(b[i].t) ||
        std::bit_cast<std::uint32_t>(a[i].left) != std::bit_cast<std::uint32_t>(b[i].left) ||
        std::bit_cast<std::uint32_t>(a[i].right) != std::bit_cast<std::uint32_t>(b[i].right)) {
      return false;
    }
  }
  return true;
}

// The shared result of an edit: null when uniform, `original` itself when the
// edit ended with exactly its points, else a new list.
WidthProfile finish(const WidthProfile& original, std::span<const WidthPoint> edited) {
  std::vector<WidthPoint> points = normalize_points(edited);
  if (width_points_uniform(points)) return {};
  if (original && same_bits(*original, points)) return original;
  return WidthProfile::make(std::move(points));
}

// Secant slope of one side between points a and b; none when they share t.
std::optional<float> secant(std::span<const WidthPoint> pts, std::size_t a, std::size_t b,
                            float WidthPoint::*side) {
  const float dt = pts[b].t - pts[a].t;
  if (!(dt > 0)) return std::nullopt;
  return (pts[b].*side - pts[a].*side) / dt;
}

// Tangent at point k: the harmonic mean of the secants on either side, flat
// at a peak or valley, which keeps the curve from overshooting its points.
float tangent(std::span<const WidthPoint> pts, std::size_t k, float WidthPoint::*side) {
  const std::size_t n = pts.size();
  if (k == 0) {
    if (n < 2) return 0;
    return secant(pts, 0, 1, side).value_or(0.0f);
  }
  const std::optional<float> p = secant(pts, k - 1, k, side);
  const std::optional<float> q = k + 1 < n ? secant(pts, k, k + 1, side) : std::nullopt;
  if (p && q) return *p * *q > 0 ? 2 * *p * *q / (*p + *q) : 0.0f;
  if (p) return *p;
  if (q) return *q;
  return 0;
}

float hermite(std::span<const WidthPoint> pts, std::size_t i, std::size_t j, float s, float h,
              float WidthPoint::*side) {
  const float yi = pts[i].*side;
  const float yj = pts[j].*side;
  const float mi = tangent(pts, i, side);
  const float mj = tangent(pts, j, side);
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float v = (2 * s3 - 3 * s2 + 1) * yi + (s3 - 2 * s2 + s) * h * mi +
                  (-2 * s3 + 3 * s2) * yj + (s3 - s2) * h * mj;
  const float lo = yi < yj ? yi : yj;
  const float hi = yi < yj ? yj : yi;
  return clamp_to(v, lo, hi);
}

}  // namespace

WidthProfile width_points_normalized(std::span<const WidthPoint> points) {
  return WidthProfile::make(normalize_points(points));
}

WidthProfile width_points_normalized(const WidthProfile& points) {
  std::vector<WidthPoint> out = normalize_points(points_of(points));
  if (points && same_bits(*points, out)) return points;
  return WidthProfile::make(std::move(out));
}

bool width_points_uniform(std::span<const WidthPoint> points) {
  for (const WidthPoint& p : points) {
    if (!(std::fabs(p.left - 1) < kUniformTolerance) ||
        !(std::fabs(p.right - 1) < kUniformTolerance)) {
      return false;
    }
  }
  return true;
}

WidthProfile width_profile_normalized(std::span<const WidthPoint> points) {
  return finish({}, points);
}

WidthProfile width_profile_normalized(const WidthProfile& profile) {
  return finish(profile, points_of(profile));
}

WidthFactors width_profile_at(std::span<const WidthPoint> pts, float t) {
  if (!std::isfinite(t)) t = 0;
  t = clamp_to(t, 0.0f, 1.0f);
  const std::size_t n = pts.size();
  if (n == 0) return {};
  if (t <= pts[0].t) return {pts[0].left, pts[0].right};
  if (t >= pts[n - 1].t) return {pts[n - 1].left, pts[n - 1].right};

  // pts[lo].t <= t < pts[hi].t; hi ends as the first point past t. Written
  // out so that an unsorted list still yields neighbouring indices.
  std::size_t lo = 0;
  std::size_t hi = n - 1;
  while (hi - lo > 1) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (pts[mid].t > t) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  const float h = pts[hi].t - pts[lo].t;
  if (!(h > 0)) return {pts[hi].left, pts[hi].right};
  const float s = (t - pts[lo].t) / h;
  return {hermite(pts, lo, hi, s, h, &WidthPoint::left),
          hermite(pts, lo, hi, s, h, &WidthPoint::right)};
}

WidthFactors width_profile_at(const WidthProfile& profile, float t) {
  return width_profile_at(points_of(profile), t);
}

WidthProfile width_points_set(const WidthProfile& profile, WidthPoint point) {
  // A NaN position is near no point and would clear the whole profile below.
  if (std::isnan(point.t)) return profile;
  std::vector<WidthPoint> kept;
  for (const WidthPoint& p : points_of(profile)) {
    if (std::fabs(p.t - point.t) >= kWidthPointMinGap) kept.push_back(p);
  }
  if (kept.size() >= kMaxWidthPoints) return profile;
  kept.push_back(point);
  return finish(profile, kept);
}

WidthProfile width_point_move(const WidthProfile& profile, std::size_t index, WidthPoint point) {
  const std::span<const WidthPoint> old = points_of(profile);
  if (index >= old.size()) return profile;
  std::vector<WidthPoint> pts(old.begin(), old.end());
  const float lo = index == 0 ? 0.0f : pts[index - 1].t + kMoveClearance;
  const float hi = index + 1 == pts.size() ? 1.0f : pts[index + 1].t - kMoveClearance;
  if (lo <= hi && !std::isnan(point.t)) pts[index].t = clamp_to(point.t, lo, hi);
  pts[index].left = point.left;
  pts[index].right = point.right;
  return finish(profile, pts);
}

WidthProfile width_points_delete(const WidthProfile& profile, std::size_t index) {
  const std::span<const WidthPoint> old = points_of(profile);
  std::vector<WidthPoint> pts(old.begin(), old.end());
  if (index < pts.size()) pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(index));
  return finish(profile, pts);
}

WidthProfile width_profile_preset(std::uint8_t code) {
  if (code < kProfileTaperBoth || code > kProfilePinch) return {};
  return width_profile_normalized(kPresets[code - 1]);
}

std::optional<std::uint8_t> width_profile_preset_index(std::span<const WidthPoint> points) {
  for (std::size_t k = 0; k < kPresets.size(); ++k) {
    const Preset& preset = kPresets[k];
    if (points.size() != preset.size()) continue;
    bool equal = true;
    for (std::size_t i = 0; i < preset.size() && equal; ++i) {
      equal = points[i].t == preset[i].t && points[i].left == preset[i].left &&
              points[i].right == preset[i].right;
    }
    if (equal) return static_cast<std::uint8_t>(k + 1);
  }
  return std::nullopt;
}

std::optional<std::uint8_t> width_profile_preset_index(const WidthProfile& profile) {
  if (!profile) return std::nullopt;
  return width_profile_preset_index(*profile);
}

std::optional<std::uint8_t> width_profile_from_name(std::string_view name) {
  std::string key = ascii_lower(trim_unicode_space(name));
  for (char& c : key) {
    if (c == ' ' || c == '-') c = '_';
  }
  for (std::size_t k = 0; k < kProfileNames.size(); ++k) {
    if (key == kProfileNames[k]) return static_cast<std::uint8_t>(k);
  }
  return std::nullopt;
}

std::string_view width_profile_name(std::uint8_t code) {
  return code < kProfileNames.size() ? kProfileNames[code] : std::string_view{};
}

WidthProfile width_profile_lerp(const WidthProfile& a, const WidthProfile& b, float t) {
  if (!a && !b) return {};

  std::vector<WidthPoint> pts;
  if (a && b && a->size() == b->size()) {
    pts.resize(a->size());
    for (std::size_t k = 0; k < pts.size(); ++k) {
      const WidthPoint& pa = (*a)[k];
      const WidthPoint& pb = (*b)[k];
      pts[k] = {lerp(pa.t, pb.t, t), lerp(pa.left, pb.left, t), lerp(pa.right, pb.right, t)};
    }
  } else {
    // Different shapes: sample both sides at every position either one has.
    std::vector<float> positions;
    for (const WidthPoint& p : points_of(a))
      positions.push_back(p.t);
    for (const WidthPoint& p : points_of(b))
      positions.push_back(p.t);
    stable_sort_by(positions, [](float x, float y) { return total_order_less(x, y); });
    std::vector<float> kept;
    for (float u : positions) {
      if (kept.empty() || !(u - kept.back() < kWidthPointMinGap)) kept.push_back(u);
    }
    for (float u : kept) {
      const WidthFactors fa = a ? width_profile_at(*a, u) : WidthFactors{};
      const WidthFactors fb = b ? width_profile_at(*b, u) : WidthFactors{};
      pts.push_back({u, lerp(fa.left, fb.left, t), lerp(fa.right, fb.right, t)});
    }
  }

  // A tween at either end shares that end's list.
  WidthProfile out = finish(a, pts);
  if (out && b && !out.same(a) && same_bits(*b, *out)) return b;
  return out;
}

}  // namespace kestrova
