#include "geom/cubic_run.hpp"

#include <algorithm>
#include <cmath>

#include "base/saturate.hpp"
#include "geom/path.hpp"

namespace kestrova {
namespace {

bool finite(Vec2 p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

float distance(Vec2 a, Vec2 b) {
  return vec2_length(b.x - a.x, b.y - a.y);
}

// About one sample per two units of control polygon, 8 to 256 a segment.
int sample_count(const Cubic& s) {
  const float polygon = distance(s.p0, s.c1) + distance(s.c1, s.c2) + distance(s.c2, s.p3);
  return std::clamp(saturating_cast<int>(std::ceil(0.5f * polygon)), 8, 256);
}

// Points and steps go through small plain arrays first, in loops that carry
// no dependency from sample to sample; only the running sum is serial.
void add_samples(CubicRun& run, std::uint32_t k, int n) {
  const Cubic& s = run.segments[k].curve;
  float ts[256];
  float xs[257];
  float ys[257];
  float steps[256];
  xs[0] = run.samples.back().point.x;
  ys[0] = run.samples.back().point.y;
  for (int j = 1; j <= n; ++j) {
    const float t = static_cast<float>(j) / static_cast<float>(n);
    const Vec2 p = cubic_point(s, t);
    ts[j - 1] = t;
    xs[j] = p.x;
    ys[j] = p.y;
  }
  for (int j = 0; j < n; ++j) {
    const float dx = xs[j + 1] - xs[j];
    const float dy = ys[j + 1] - ys[j];
    steps[j] = dx * dx + dy * dy;
  }
  for (int j = 0; j < n; ++j) {
    // The careful length only where the square lost its range.
    steps[j] = std::isnormal(steps[j]) ? std::sqrt(steps[j])
                                       : vec2_length(xs[j + 1] - xs[j], ys[j + 1] - ys[j]);
  }
  float length = run.samples.back().length;
  for (int j = 0; j < n; ++j) {
    length += steps[j];
    run.samples.push_back({{xs[j + 1], ys[j + 1]}, length, k, ts[j]});
  }
  run.segment_ends.push_back(length);
}

}  // namespace

std::optional<CubicRun> path_to_cubics(const Path& path) {
  CubicRun run;
  run.segments.reserve(std::min(path.size(), kMaxCubicRunSegments));
  Vec2 start{};
  Vec2 current{};
  bool seen_move = false;
  // False when the segment could not be made (a coordinate not finite).
  const auto add = [&](std::uint32_t command, const Cubic& c) {
    if (!finite(c.p0) || !finite(c.c1) || !finite(c.c2) || !finite(c.p3)) return false;
    run.segments.push_back({command, c});
    current = c.p3;
    return true;
  };
  std::uint32_t index = 0;
  for (auto it = path.begin(); it != path.end(); ++it, ++index) {
    const PathCmd cmd = *it;
    if (cmd.tag == PathTag::MoveTo) {
      // Drawing commands before the first MoveTo run on across it.
      if (!run.segments.empty() && seen_move) break;
      seen_move = true;
      start = current = cmd.p[0];
      continue;
    }
    if (run.segments.size() == kMaxCubicRunSegments) break;
    if (cmd.tag == PathTag::Close) {
      if (distance(start, current) > 1e-6f && !add(index, cubic_from_line(current, start))) {
        return std::nullopt;
      }
      break;
    }
    Cubic c;
    switch (cmd.tag) {
      case PathTag::LineTo:
        c = cubic_from_line(current, cmd.p[0]);
        break;
      case PathTag::QuadTo:
        c = cubic_from_quad(current, cmd.p[0], cmd.p[1]);
        break;
      default:
        c = {current, cmd.p[0], cmd.p[1], cmd.p[2]};
        break;
    }
    if (!add(index, c)) return std::nullopt;
  }
  if (run.segments.empty()) return std::nullopt;

  // Counted first so the table is allocated once: it is rebuilt for every
  // evaluation of a tween that follows a path.
  std::vector<int> counts(run.segments.size());
  std::size_t total_samples = 1;
  for (std::size_t k = 0; k < run.segments.size(); ++k) {
    counts[k] = sample_count(run.segments[k].curve);
    total_samples += static_cast<std::size_t>(counts[k]);
  }
  run.segment_ends.reserve(run.segments.size());
  run.samples.reserve(total_samples);
  run.samples.push_back({run.segments[0].curve.p0, 0.0f, 0, 0.0f});
  for (std::uint32_t k = 0; k < run.segments.size(); ++k)
    add_samples(run, k, counts[k]);
  const float total = run.total_length();
  if (!std::isfinite(total) || !(total > 0.001f)) return std::nullopt;
  return run;
}

CubicRunParam cubic_path_param_at_length(std::span<const ArcSample> samples, float distance) {
  if (samples.size() < 2) return {};
  const float total = samples.back().length;
  const float d = std::isfinite(distance) ? std::clamp(distance, 0.0f, total) : 0.0f;
  const auto below = std::lower_bound(samples.begin(), samples.end(), d,
                                      [](const ArcSample& s, float v) { return s.length < v; });
  const auto b = static_cast<std::size_t>(below - samples.begin());
  const std::size_t i = std::clamp<std::size_t>(b, 1, samples.size() - 1);
  const ArcSample& p = samples[i];
  const ArcSample& q = samples[i - 1];
  const float t0 = q.segment == p.segment ? q.t : 0.0f;
  const float f = p.length > q.length ? (d - q.length) / (p.length - q.length) : 1.0f;
  return {p.segment, t0 + (p.t - t0) * f};
}

Vec2 cubic_path_tangent_at_length(const CubicRun& run, float distance) {
  const CubicRunParam at = cubic_path_param_at_length(run.samples, distance);
  if (at.segment >= run.segments.size()) return {1, 0};
  const Cubic& s = run.segments[at.segment].curve;
  const Vec2 d = cubic_derivative(s, at.t);
  if (vec2_length(d.x, d.y) > 1e-4f) return vec2_normalize(d.x, d.y);
  // At a cusp the derivative vanishes; the curve still has a direction.
  const Vec2 ahead = cubic_point(s, std::fmin(at.t + 0.001f, 1.0f));
  const Vec2 behind = cubic_point(s, std::fmax(at.t - 0.001f, 0.0f));
  const Vec2 chord = ahead - behind;
  if (vec2_length(chord.x, chord.y) > 1e-6f) return vec2_normalize(chord.x, chord.y);
  const Vec2 whole = s.p3 - s.p0;
  if (vec2_length(whole.x, whole.y) > 1e-6f) return vec2_normalize(whole.x, whole.y);
  return {1, 0};
}

std::optional<Path> cubic_path_tail_from_length(const CubicRun& run, float distance) {
  if (!(run.total_length() - std::fmax(distance, 0.0f) > 0.001f)) return std::nullopt;
  const CubicRunParam at = cubic_path_param_at_length(run.samples, distance);
  if (at.segment >= run.segments.size()) return std::nullopt;
  const Cubic rest = cubic_split(run.segments[at.segment].curve, at.t).second;

  Path tail;
  tail.reserve(run.segments.size() - at.segment + 1, 3 * (run.segments.size() - at.segment) + 1);
  tail.move_to(rest.p0);
  tail.cubic_to(rest.c1, rest.c2, rest.p3);
  for (std::size_t k = at.segment + 1; k < run.segments.size(); ++k) {
    const Cubic& later = run.segments[k].curve;
    tail.cubic_to(later.c1, later.c2, later.p3);
  }
  return tail;
}

}  // namespace kestrova
