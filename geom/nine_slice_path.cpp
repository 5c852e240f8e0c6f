#include "geom/nine_slice_path.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrova {

namespace {

constexpr float kMinSliceSpan = 1e-6f;
constexpr float kCrossingLow = 1e-6f;
constexpr float kCrossingHigh = 0.999999f;
constexpr int kBisectionSteps = 40;

// One axis's stretch for one slice: a slope and the point it is anchored at.
struct SliceLine {
  float slope = 1;
  float source = 0;
  float target = 0;

  float apply(float v) const { return target + (v - source) * slope; }
};

int slice_of(const std::array<float, 4>& src, float v) {
  if (v < src[1]) return 0;
  if (v <= src[2]) return 1;
  return 2;  // NaN too
}

// Slice 0 is anchored at the first guide, so the outer corner keeps its size
// and moves with the stretch; the others are anchored at their own start.
SliceLine slice_line(const std::array<float, 4>& src, const std::array<float, 4>& dst, int k) {
  const float span = src[k + 1] - src[k];
  const float slope =
      span > kMinSliceSpan
          ? (dst[k + 1] - dst[k]) / span
          : (dst[3] - dst[0]) / std::fmax(src[3] - src[0], std::numeric_limits<float>::min());
  const int anchor = k == 0 ? 1 : k;
  return {slope, src[anchor], dst[anchor]};
}

Vec2 map_point(const NineSliceMap& map, Vec2 p) {
  const SliceLine x = slice_line(map.src_x, map.dst_x, slice_of(map.src_x, p.x));
  const SliceLine y = slice_line(map.src_y, map.dst_y, slice_of(map.src_y, p.y));
  return {x.apply(p.x), y.apply(p.y)};
}

// (1 − t)·a + t·b keeps both ends exact at t = 0 and t = 1.
float lerp(float a, float b, float t) {
  return (1 - t) * a + t * b;
}
Vec2 lerp(Vec2 a, Vec2 b, float t) {
  return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}

float bezier_value(std::span<const float> w, float t) {
  std::array<float, 4> v{};
  std::copy(w.begin(), w.end(), v.begin());
  for (std::size_t n = w.size(); n > 1; --n) {
    for (std::size_t i = 0; i + 1 < n; ++i)
      v[i] = lerp(v[i], v[i + 1], t);
  }
  return v[0];
}

Vec2 bezier_point(std::span<const Vec2> points, float t) {
  std::array<Vec2, 4> v{};
  std::copy(points.begin(), points.end(), v.begin());
  for (std::size_t n = points.size(); n > 1; --n) {
    for (std::size_t i = 0; i + 1 < n; ++i)
      v[i] = lerp(v[i], v[i + 1], t);
  }
  return v[0];
}

// Interior extrema of the axis polynomial, ascending.
std::vector<float> axis_extrema(std::span<const float> w) {
  std::vector<float> roots;
  const auto keep = [&roots](float t) {
    if (t > 0 && t < 1) roots.push_back(t);
  };
  if (w.size() == 3) {
    const float denom = w[0] - 2 * w[1] + w[2];
    if (std::fabs(denom) > 1e-12f) keep((w[0] - w[1]) / denom);
  } else if (w.size() == 4) {
    const float d0 = 3 * (w[1] - w[0]);
    const float d1 = 3 * (w[2] - w[1]);
    const float d2 = 3 * (w[3] - w[2]);
    const float a = d0 - 2 * d1 + d2;
    const float b = 2 * (d1 - d0);
    const float c = d0;
    if (std::fabs(a) > 1e-12f) {
      const float disc = b * b - 4 * a * c;
      if (disc >= 0) {
        const float root = std::sqrt(disc);
        keep((-b - root) / (2 * a));
        keep((-b + root) / (2 * a));
      }
    } else if (std::fabs(b) > 1e-12f) {
      keep(-c / b);
    }
    std::sort(roots.begin(), roots.end());
  }
  return roots;
}

void append_mapped(const NineSliceMap& map, PathTag tag, const std::array<Vec2, 4>& piece,
                   std::size_t count, int slice_x, int slice_y, Path& out) {
  const SliceLine x = slice_line(map.src_x, map.dst_x, slice_x);
  const SliceLine y = slice_line(map.src_y, map.dst_y, slice_y);
  PathCmd cmd;
  cmd.tag = tag;
  for (std::size_t i = 1; i < count; ++i)
    cmd.p[i - 1] = {x.apply(piece[i].x), y.apply(piece[i].y)};
  out.push(cmd);
}

// Cheap route for huge paths: every point through the slice it lies in.
Path map_points_only(const Path& path, const Affine& affine, const NineSliceMap& map) {
  Path out = path_transform(path, affine);
  for (Vec2& p : out.points_mut())
    p = map_point(map, p);
  return out;
}

}  // namespace

BezierParts bezier_split_at(std::span<const Vec2> points, float t) {
  BezierParts parts;
  const std::size_t n = points.size();
  parts.count = n;
  std::array<Vec2, 4> v{};
  std::copy(points.begin(), points.end(), v.begin());
  // Row r of the triangle gives the first part's point r and the second
  // part's point n − 1 − r.
  for (std::size_t r = 0; r < n; ++r) {
    parts.first[r] = v[0];
    parts.second[n - 1 - r] = v[n - 1 - r];
    for (std::size_t i = 0; i + 1 < n - r; ++i)
      v[i] = lerp(v[i], v[i + 1], t);
  }
  return parts;
}

void bezier_axis_crossings(std::span<const float> values, float v, std::vector<float>& out) {
  if (values.size() < 2 || values.size() > 4) return;
  std::vector<float> bounds{0};
  for (float t : axis_extrema(values))
    bounds.push_back(t);
  bounds.push_back(1);
  for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
    float lo = bounds[k];
    float hi = bounds[k + 1];
    const float f_lo = bezier_value(values, lo) - v;
    const float f_hi = bezier_value(values, hi) - v;
    if (f_lo == 0 || f_hi == 0 || !std::isfinite(f_lo) || !std::isfinite(f_hi)) continue;
    const bool lo_above = f_lo > 0;
    if (lo_above == (f_hi > 0)) continue;
    for (int step = 0; step < kBisectionSteps; ++step) {
      const float mid = (lo + hi) / 2;
      if ((bezier_value(values, mid) - v > 0) == lo_above) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    const float t = (lo + hi) / 2;
    if (t > kCrossingLow && t < kCrossingHigh) out.push_back(t);
  }
}

void nine_slice_segment(std::span<const Vec2> points, const NineSliceMap& map, Path& out) {
  const std::size_t n = points.size();
  if (n < 2 || n > 4) return;
  std::array<float, 4> xs{};
  std::array<float, 4> ys{};
  for (std::size_t i = 0; i < n; ++i) {
    xs[i] = points[i].x;
    ys[i] = points[i].y;
  }
  std::vector<float> cuts;
  bezier_axis_crossings({xs.data(), n}, map.src_x[1], cuts);
  bezier_axis_crossings({xs.data(), n}, map.src_x[2], cuts);
  bezier_axis_crossings({ys.data(), n}, map.src_y[1], cuts);
  bezier_axis_crossings({ys.data(), n}, map.src_y[2], cuts);
  std::sort(cuts.begin(), cuts.end());
  std::vector<float> params;
  for (float t : cuts) {
    if (params.empty() || t - params.back() >= kMinSliceSpan) params.push_back(t);
  }
  params.push_back(1);

  const PathTag tag = n == 2 ? PathTag::LineTo : n == 3 ? PathTag::QuadTo : PathTag::CubicTo;
  float a = 0;
  for (const float b : params) {
    if (b - a < kMinSliceSpan) continue;
    BezierParts split = bezier_split_at(points, b);
    std::array<Vec2, 4> piece = split.first;
    if (a > 0 && b > 1e-12f) piece = bezier_split_at({split.first.data(), n}, a / b).second;
    const Vec2 mid = bezier_point(points, (a + b) / 2);
    append_mapped(map, tag, piece, n, slice_of(map.src_x, mid.x), slice_of(map.src_y, mid.y), out);
    a = b;
  }
}

Path nine_slice_path(const Path& path, const Affine& affine, const NineSliceMap& map) {
  if (path.size() > kNineSliceMaxCutCommands) return map_points_only(path, affine, map);

  Path out;
  out.reserve(path.size(), path.points().size());
  Vec2 current;
  Vec2 start;
  for (const PathCmd cmd : path) {
    switch (cmd.tag) {
      case PathTag::MoveTo: {
        const Vec2 p = affine.apply(cmd.p[0]);
        out.move_to(map_point(map, p));
        current = start = p;
        break;
      }
      case PathTag::LineTo:
      case PathTag::QuadTo:
      case PathTag::CubicTo: {
        std::array<Vec2, 4> segment{current};
        const int count = cmd.point_count();
        for (int i = 0; i < count; ++i)
          segment[i + 1] = affine.apply(cmd.p[i]);
        nine_slice_segment({segment.data(), static_cast<std::size_t>(count) + 1}, map, out);
        current = segment[count];
        break;
      }
      case PathTag::Close: {
        if (!(current == start)) {
          const std::array<Vec2, 2> line{current, start};
          nine_slice_segment(line, map, out);
        }
        out.close();
        current = start;
        break;
      }
    }
  }
  return out;
}

}  // namespace kestrova
