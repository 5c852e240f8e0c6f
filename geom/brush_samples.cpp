#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/saturate.hpp"
#include "geom/brush.hpp"
#include "geom/fit.hpp"
#include "geom/flatten.hpp"

namespace kestrova {

namespace {

// One input point as the stroke reads it.
struct Reading {
  Vec2 pos;
  float pressure;  // 0.1..1
  Vec2 tilt;
};

float pressure_factor(float pressure) {
  if (!std::isfinite(pressure)) return 1.0f;
  return 0.1f + 0.9f * std::clamp(pressure, 0.0f, 1.0f);
}

Vec2 tilt_vector(const std::optional<PenTilt>& tilt) {
  if (!tilt) return {0, 0};
  float azimuth = std::isfinite(tilt->azimuth) ? std::fmod(tilt->azimuth, 360.0f) : 0.0f;
  if (azimuth < 0) azimuth += 360.0f;
  const float radians = azimuth * static_cast<float>(std::numbers::pi / 180);
  const float altitude =
      std::isfinite(tilt->altitude) ? std::clamp(tilt->altitude, 0.0f, 90.0f) : 90.0f;
  const float lean = 1 - altitude / 90;
  return {std::cos(radians) * lean, std::sin(radians) * lean};
}

float taper_clamped(float v) {
  return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 0.5f);
}

float tilt_factor(Vec2 tilt, bool tilt_width) {
  if (!tilt_width || !std::isfinite(tilt.x) || !std::isfinite(tilt.y)) return 1;
  return 1 + std::min(vec2_length(tilt.x, tilt.y), 1.0f);
}

// Finite readings more than 1e-4 apart; a closer reading updates the pressure
// and tilt of the one it repeats.
std::vector<Reading> clean_readings(std::span<const StrokePoint> points) {
  std::vector<Reading> kept;
  const std::size_t n = std::min(points.size(), kBrushMaxInputPoints);
  kept.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const StrokePoint& p = points[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    const Reading r{{p.x, p.y}, pressure_factor(p.pressure), tilt_vector(p.tilt)};
    if (!kept.empty()) {
      const Vec2 d = r.pos - kept.back().pos;
      if (!(vec2_length(d.x, d.y) > 1e-4f)) {
        kept.back().pressure = r.pressure;
        kept.back().tilt = r.tilt;
        continue;
      }
    }
    kept.push_back(r);
  }
  return kept;
}

// Cuts every segment into pieces no longer than a 96th of the whole, so that
// tapers get enough width changes however long the segments are.
std::vector<Vec2> densified(const std::vector<Vec2>& line) {
  float total = 0;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const Vec2 d = line[i] - line[i - 1];
    total += vec2_length(d.x, d.y);
  }
  const float step = total / 96;
  if (!(step > 1e-6f)) return line;
  std::vector<Vec2> out{line[0]};
  for (std::size_t i = 1; i < line.size(); ++i) {
    const Vec2 a = line[i - 1];
    const Vec2 b = line[i];
    const Vec2 d = b - a;
    const int k = std::clamp(saturating_cast<int>(std::ceil(vec2_length(d.x, d.y) / step)), 1, 97);
    for (int j = 1; j < k; ++j)
      out.push_back(a + d * (static_cast<float>(j) / static_cast<float>(k)));
    out.push_back(b);
  }
  return out;
}

Vec2 lerp(Vec2 a, Vec2 b, float t) {
  return a + (b - a) * t;
}

}  // namespace

std::vector<float> polyline_arc_fractions(std::span<const Vec2> points) {
  std::vector<float> f(points.size());
  if (points.empty()) return f;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Vec2 d = points[i] - points[i - 1];
    f[i] = f[i - 1] + vec2_length(d.x, d.y);
  }
  const float total = std::max(f.back(), 1e-9f);
  for (float& v : f)
    v /= total;
  return f;
}

std::vector<StrokeSample> brush_stroke_samples(std::span<const StrokePoint> points, float smoothing,
                                               float flatten_tolerance,
                                               const BrushDynamics& dynamics) {
  const std::vector<Reading> kept = clean_readings(points);
  std::vector<StrokeSample> out;
  if (kept.empty()) return out;
  if (kept.size() == 1) {
    const Reading& r = kept[0];
    out.push_back({r.pos.x, r.pos.y, r.tilt.x, r.tilt.y,
                   r.pressure * tilt_factor(r.tilt, dynamics.tilt_width)});
    return out;
  }

  std::vector<Vec2> positions(kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i)
    positions[i] = kept[i].pos;

  const float fit_tolerance = std::isfinite(smoothing) && smoothing > 0.01f ? smoothing : 0.01f;
  const Path smoothed =
      fit_polyline_cubics(positions, fit_tolerance, 2 * fit_tolerance, false, 60.0f);
  const float flat =
      std::isfinite(flatten_tolerance) && flatten_tolerance > 0.001f ? flatten_tolerance : 0.05f;
  std::vector<Polyline> lines = path_flatten(smoothed, Affine::identity(), flat);
  std::vector<Vec2> centre = lines.empty() ? positions : std::move(lines[0].points);

  const float taper_start = taper_clamped(dynamics.taper_start);
  const float taper_end = taper_clamped(dynamics.taper_end);
  if (taper_start > 0 || taper_end > 0) centre = densified(centre);

  const std::vector<float> u = polyline_arc_fractions(positions);
  const std::vector<float> v = polyline_arc_fractions(centre);
  out.reserve(centre.size());
  std::size_t j = 0;
  for (std::size_t i = 0; i < centre.size(); ++i) {
    while (j + 2 < kept.size() && v[i] > u[j + 1])
      ++j;
    const bool has_next = j + 1 < kept.size();
    const float a = u[j];
    const float b = has_next ? u[j + 1] : 1.0f;
    const float d = b - a <= 1e-9f ? 0.0f : std::clamp((v[i] - a) / (b - a), 0.0f, 1.0f);
    const Reading& r0 = kept[j];
    const Reading& r1 = has_next ? kept[j + 1] : kept[j];
    const float pressure = r0.pressure + d * (r1.pressure - r0.pressure);
    const Vec2 tilt = lerp(r0.tilt, r1.tilt, d);

    float taper = 1;
    if (taper_start > 1e-4f) {
      const float e = std::clamp(v[i] / taper_start, 0.0f, 1.0f);
      taper = std::min(1.0f, e * (2 - e));
    }
    if (taper_end > 1e-4f) {
      const float e = std::clamp((1 - v[i]) / taper_end, 0.0f, 1.0f);
      const float g = e * (2 - e);
      if (!std::isnan(g)) taper = std::min(taper, g);
    }
    const float width = pressure * (0.95f * taper + 0.05f) * tilt_factor(tilt, dynamics.tilt_width);
    out.push_back({centre[i].x, centre[i].y, tilt.x, tilt.y, width});
  }
  return out;
}

std::vector<BrushPoint> brush_stroke_points(std::span<const StrokePoint> points, float smoothing,
                                            float flatten_tolerance,
                                            const BrushDynamics& dynamics) {
  const std::vector<StrokeSample> samples =
      brush_stroke_samples(points, smoothing, flatten_tolerance, dynamics);
  std::vector<BrushPoint> out(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i)
    out[i] = {samples[i].x, samples[i].y, samples[i].width};
  return out;
}

BrushCentreline brush_stroke_centreline(std::span<const StrokePoint> points, float smoothing,
                                        float flatten_tolerance, const BrushDynamics& dynamics,
                                        std::uint64_t count) {
  const std::vector<BrushPoint> samples =
      brush_stroke_points(points, smoothing, flatten_tolerance, dynamics);
  BrushCentreline out;
  if (samples.size() < 2) return out;

  // fmax: a NaN flatten tolerance falls back to the floor.
  const float d = std::isfinite(smoothing) && smoothing > 0.01f
                      ? std::min(smoothing, 4 * std::fmax(flatten_tolerance, 0.05f))
                      : 0.05f;
  std::vector<Vec2> positions(samples.size());
  std::vector<float> arc(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    positions[i] = {samples[i].x, samples[i].y};
    if (i > 0) {
      const Vec2 step = positions[i] - positions[i - 1];
      arc[i] = arc[i - 1] + vec2_length(step.x, step.y);
    }
  }
  out.path = fit_polyline_cubics(positions, d, 2 * d, false, 60.0f);

  const std::uint64_t n = std::min(count >= 3 ? count : 2, kBrushMaxWidthPoints);
  const float total = std::max(arc.back(), 1e-9f);
  out.widths.reserve(n);
  std::size_t o = 0;
  for (std::uint64_t l = 0; l < n; ++l) {
    const float t = static_cast<float>(l) / static_cast<float>(n - 1);
    const float at = t * total;
    while (o + 2 < samples.size() && at > arc[o + 1])
      ++o;
    const float gap = arc[o + 1] - arc[o];
    const float f = gap <= 1e-9f ? 0.0f : std::clamp((at - arc[o]) / gap, 0.0f, 1.0f);
    const float w0 = samples[o].width;
    const float w1 = samples[o + 1].width;
    out.widths.push_back({t, w0 + f * (w1 - w0)});
  }
  return out;
}

}  // namespace kestrova
