#pragma once
// A path's first subpath as one run of cubic segments with an arc-length
// table, for things that travel along a path (motion paths, text on a
// path): distance → (segment, parameter), the unit tangent at a distance,
// and the part of the run after a distance.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "geom/cubic.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

class Path;

struct CubicSegment {
  std::uint32_t command = 0;  // the path command it was made from (a closing line: the Close)
  Cubic curve;
};

struct ArcSample {
  Vec2 point;
  float length = 0;           // distance along the run from its start
  std::uint32_t segment = 0;  // index into the run's segments
  float t = 0;                // parameter on that segment; above 0 after the first sample
};

// Immutable once built: 1 to 10,000 segments, each starting where the one
// before ends; samples ordered by length, the first at length 0, the last
// holding the total, which is finite and above 0.001.
struct CubicRun {
  std::vector<CubicSegment> segments;
  std::vector<ArcSample> samples;
  std::vector<float> segment_ends;  // cumulative length at the end of each segment

  float total_length() const { return samples.empty() ? 0.0f : samples.back().length; }
};

inline constexpr std::size_t kMaxCubicRunSegments = 10'000;

struct CubicRunParam {
  std::uint32_t segment = 0;
  float t = 0;
  friend bool operator==(const CubicRunParam&, const CubicRunParam&) = default;
};

// The first subpath with lines and quadratics raised to cubics and a closing
// line added where a Close needs one. None when a coordinate is not finite,
// there is no segment, or the run is not longer than 0.001.
std::optional<CubicRun> path_to_cubics(const Path& path);

// The point of a segment at parameter t (cubic_point, t not clamped).
inline Vec2 cubic_segment_point(const CubicSegment& s, float t) {
  return cubic_point(s.curve, t);
}

// The segment and parameter at a distance, held to 0 … total (a distance
// that is not finite counts as 0). Binary search over the samples.
CubicRunParam cubic_path_param_at_length(std::span<const ArcSample> samples, float distance);

// The unit tangent at a distance; (1, 0) where the run gives no direction.
Vec2 cubic_path_tangent_at_length(const CubicRun& run, float distance);

// A MoveTo at the point at the distance, the rest of that segment, then every
// later segment, all as CubicTo; none when 0.001 or less remains.
std::optional<Path> cubic_path_tail_from_length(const CubicRun& run, float distance);

}  // namespace kestrova
