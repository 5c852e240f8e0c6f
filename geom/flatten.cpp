#include "geom/flatten.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "base/saturate.hpp"
#include "geom/cubic.hpp"
#include "geom/path.hpp"

namespace kestrova {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Hit tests and distances always flatten at a quarter unit of mapped space,
// whatever the drawing tolerance.
constexpr float kHitTolerance = 0.25f;

bool finite(Vec2 p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

// Segments for a curve from Wang's bound, already divided by the tolerance.
int curve_segments(float bound) {
  const float n = std::ceil(std::sqrt(bound));
  if (!std::isfinite(n) || !(n >= 1)) return 1;
  return std::min(saturating_cast<int>(n), kMaxCurveSegments);
}

// Curve points are computed four lanes at a time. Each lane does exactly the
// scalar IEEE operations (no contraction), so batching changes no bits; the
// lanes past the last point are spare.
using F4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));

struct CurveSamples {
  float x[kMaxCurveSegments];
  float y[kMaxCurveSegments];
};
static_assert(kMaxCurveSegments % 4 == 0);

// s = (j + 1 … j + 4) / n
F4 sample_params(int j, float n) {
  const I4 k{j + 1, j + 2, j + 3, j + 4};
  return __builtin_convertvector(k, F4) / n;
}

void store(float* out, F4 v) {
  std::memcpy(out, &v, sizeof v);
}

void sample_quad(Vec2 p0, Vec2 p1, Vec2 p2, int n, CurveSamples& out) {
  const float fn = static_cast<float>(n);
  for (int j = 0; j < n; j += 4) {
    const F4 s = sample_params(j, fn);
    const F4 u = 1 - s;
    const F4 w0 = u * u;
    const F4 w1 = 2 * u * s;
    const F4 w2 = s * s;
    store(out.x + j, w0 * p0.x + w1 * p1.x + w2 * p2.x);
    store(out.y + j, w0 * p0.y + w1 * p1.y + w2 * p2.y);
  }
}

void sample_cubic(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, int n, CurveSamples& out) {
  const float fn = static_cast<float>(n);
  for (int j = 0; j < n; j += 4) {
    const CubicWeights<F4> w = cubic_weights(sample_params(j, fn));
    store(out.x + j, cubic_blend(w, p0.x, p1.x, p2.x, p3.x));
    store(out.y + j, cubic_blend(w, p0.y, p1.y, p2.y, p3.y));
  }
}

// Walks the path once and streams each flattened subpath to the sink:
// point(p) for every kept point, then finish(closed) when the polyline holds
// two or more points or discard() when it does not. Every public query runs
// through here, so drawing and hit testing see the very same points.
template <class Sink>
void flatten_walk(const Path& path, const Affine& m, float tolerance, Sink& sink) {
  const float tol = std::isfinite(tolerance) && tolerance > 1e-4f ? tolerance : 0.1f;
  const Vec2* pt = path.points().data();
  // A path that does not begin with MoveTo starts at the mapped origin itself,
  // not at the origin mapped.
  Vec2 current{0, 0};
  Vec2 start{0, 0};
  std::size_t count = 0;
  CurveSamples samples;

  auto add = [&](Vec2 p) {
    if (!finite(p)) return;  // no gap: the next finite point joins the last one
    sink.point(p);
    ++count;
  };
  auto add_samples = [&](int n) {
    for (int j = 0; j < n; ++j)
      add({samples.x[j], samples.y[j]});
  };
  auto end_polyline = [&](bool closed) {
    if (count >= 2) {
      sink.finish(closed);
    } else {
      sink.discard();
    }
    count = 0;
  };
  // A segment with nothing before it starts from the current point.
  auto begin_segment = [&] {
    if (count == 0) add(current);
  };

  for (PathTag tag : path.tags()) {
    switch (tag) {
      case PathTag::MoveTo:
        end_polyline(false);
        current = start = m.apply(pt[0]);
        add(current);
        pt += 1;
        break;
      case PathTag::LineTo:
        begin_segment();
        current = m.apply(pt[0]);
        add(current);
        pt += 1;
        break;
      case PathTag::QuadTo: {
        begin_segment();
        const Vec2 p0 = current;
        const Vec2 p1 = m.apply(pt[0]);
        const Vec2 p2 = m.apply(pt[1]);
        const float dd = vec2_length(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y);
        const int n = curve_segments(0.25f * dd / tol);
        sample_quad(p0, p1, p2, n, samples);
        add_samples(n);  // the last one, at s = 1, stands for the end point
        current = p2;
        pt += 2;
        break;
      }
      case PathTag::CubicTo: {
        begin_segment();
        const Vec2 p0 = current;
        const Vec2 p1 = m.apply(pt[0]);
        const Vec2 p2 = m.apply(pt[1]);
        const Vec2 p3 = m.apply(pt[2]);
        const float d1 = vec2_length(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y);
        const float d2 = vec2_length(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y);
        // fmax ignores a NaN side, as the bound should.
        const float dd = std::fmax(d1, d2);
        const int n = curve_segments(0.75f * dd / tol);
        sample_cubic(p0, p1, p2, p3, n, samples);
        add_samples(n);
        current = p3;
        pt += 3;
        break;
      }
      case PathTag::Close:
        end_polyline(true);
        current = start;
        break;
    }
  }
  end_polyline(false);
}

struct PolylineSink {
  std::vector<Polyline>& out;
  std::vector<Vec2> points;

  void point(Vec2 p) { points.push_back(p); }
  void finish(bool closed) {
    out.push_back({std::move(points), closed});
    points = {};
  }
  void discard() { points.clear(); }
};

// Winding number of the query point; every polyline counts as closed.
struct WindingSink {
  float x;
  float y;
  std::int64_t winding = 0;
  Vec2 first{};
  Vec2 prev{};
  bool started = false;

  void edge(Vec2 a, Vec2 b) {
    // Half-open in y so a vertex on the scan line counts once. NaN fails
    // every comparison and counts nothing.
    if (a.y <= y) {
      if (b.y > y && (y - a.y) * (b.x - a.x) > (x - a.x) * (b.y - a.y)) ++winding;
    } else {
      if (b.y <= y && (x - a.x) * (b.y - a.y) > (y - a.y) * (b.x - a.x)) --winding;
    }
  }
  void point(Vec2 p) {
    if (started) {
      edge(prev, p);
    } else {
      first = p;
      started = true;
    }
    prev = p;
  }
  void finish(bool) {
    edge(prev, first);
    started = false;
  }
  void discard() { started = false; }
};

// Smallest distance to the segments; only closed polylines get the closing one.
struct DistanceSink {
  float x;
  float y;
  float best = kInf;
  Vec2 first{};
  Vec2 prev{};
  bool started = false;

  void segment(Vec2 a, Vec2 b) {
    const Vec2 d = b - a;
    const float len2 = d.x * d.x + d.y * d.y;
    float t = 0;
    if (len2 > 1e-12f) t = std::clamp(((x - a.x) * d.x + (y - a.y) * d.y) / len2, 0.0f, 1.0f);
    const float dist = vec2_length(a.x + t * d.x - x, a.y + t * d.y - y);
    if (dist < best) best = dist;  // NaN never wins
  }
  void point(Vec2 p) {
    if (started) {
      segment(prev, p);
    } else {
      first = p;
      started = true;
    }
    prev = p;
  }
  void finish(bool closed) {
    if (closed) segment(prev, first);
    started = false;
  }
  void discard() { started = false; }
};

}  // namespace

std::vector<Polyline> path_flatten(const Path& path, const Affine& affine, float tolerance) {
  std::vector<Polyline> out;
  PolylineSink sink{out, {}};
  flatten_walk(path, affine, tolerance, sink);
  return out;
}

bool path_contains_point(const Path& path, float x, float y, const Affine& affine, bool even_odd) {
  WindingSink sink{x, y};
  flatten_walk(path, affine, kHitTolerance, sink);
  return even_odd ? (sink.winding & 1) != 0 : sink.winding != 0;
}

float path_distance_to_point(const Path& path, float x, float y, const Affine& affine) {
  DistanceSink sink{x, y};
  flatten_walk(path, affine, kHitTolerance, sink);
  return sink.best;
}

std::optional<MeasuredPolyline> polyline_with_lengths(std::span<const Vec2> points) {
  MeasuredPolyline m;
  m.points.reserve(points.size());
  m.lengths.reserve(points.size());
  for (Vec2 p : points) {
    if (!finite(p)) return std::nullopt;
    if (m.points.empty()) {
      m.points.push_back(p);
      m.lengths.push_back(0);
      continue;
    }
    const Vec2 last = m.points.back();
    const float d = vec2_length(p.x - last.x, p.y - last.y);
    // Near-duplicates would give zero-length segments with no direction.
    if (!(d > 1e-6f)) continue;
    m.points.push_back(p);
    m.lengths.push_back(m.lengths.back() + d);
  }
  if (m.points.size() < 2 || !std::isfinite(m.lengths.back())) return std::nullopt;
  return m;
}

PolylineParam polyline_param_at_length(const MeasuredPolyline& m, float distance) {
  const std::size_t n = std::min(m.points.size(), m.lengths.size());
  if (n < 2) return {};
  const float total = m.lengths[n - 1];
  float d = 0;
  if (std::isfinite(distance)) d = distance < 0 ? 0 : (distance > total ? total : distance);
  const auto first = m.lengths.begin();
  const auto k = static_cast<std::size_t>(
      std::upper_bound(first, first + static_cast<std::ptrdiff_t>(n), d) - first);
  // The last segment also serves a distance equal to the total.
  const std::size_t i = std::min(k == 0 ? 0 : k - 1, n - 2);
  const float l0 = m.lengths[i];
  const float l1 = m.lengths[i + 1];
  return {i, l0 < l1 ? (d - l0) / (l1 - l0) : 0.0f};
}

Vec2 polyline_point_at_length(const MeasuredPolyline& m, float distance) {
  if (m.points.size() < 2 || m.lengths.size() < 2) return m.points.empty() ? Vec2{} : m.points[0];
  const PolylineParam at = polyline_param_at_length(m, distance);
  const Vec2 a = m.points[at.segment];
  const Vec2 b = m.points[at.segment + 1];
  return a + (b - a) * at.fraction;
}

Vec2 polyline_tangent_at_length(const MeasuredPolyline& m, float distance) {
  if (m.points.size() < 2 || m.lengths.size() < 2) return {1, 0};
  const PolylineParam at = polyline_param_at_length(m, distance);
  const Vec2 d = m.points[at.segment + 1] - m.points[at.segment];
  return vec2_normalize(d.x, d.y);
}

float polyline_nearest_length(const MeasuredPolyline& m, float x, float y) {
  const std::size_t n = std::min(m.points.size(), m.lengths.size());
  if (n < 2) return 0;
  float best = kInf;
  float result = 0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Vec2 a = m.points[i];
    const Vec2 d = m.points[i + 1] - a;
    const float len2 = d.x * d.x + d.y * d.y;
    float t = 0;
    if (len2 > 0) t = std::clamp(((x - a.x) * d.x + (y - a.y) * d.y) / len2, 0.0f, 1.0f);
    const float dist = vec2_length(a.x + t * d.x - x, a.y + t * d.y - y);
    // Strictly smaller: of equal distances the earliest position wins.
    if (dist < best) {
      best = dist;
      result = m.lengths[i] + vec2_length(d.x, d.y) * t;
    }
  }
  return result;
}

}  // namespace kestrova
