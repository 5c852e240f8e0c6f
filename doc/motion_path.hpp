#pragma once
// Motion paths: the straight path a tween's X/Y keys make before anything is
// bent, the pinned points with both ends, and following a stored path. The
// X and Y curves keep setting the pace: the distance travelled along the
// straight polyline through the key positions, between two pinned points, is
// mapped linearly onto the path's arc length between the same points, so
// eases carry over to the bent path and every pin is passed on its frame.
// Frames count from the keyframe's first frame and may be fractional.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "doc/element_properties.hpp"
#include "doc/motion.hpp"
#include "geom/cubic_run.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

// Key positions taken from the tracks; dots are taken for at most this many
// frames.
inline constexpr std::size_t kMaxDerivedPathPoints = 1001;
inline constexpr std::size_t kMaxMotionPathDots = 100'000;

// Where the X and Y tracks put the object (linear), base x and y standing
// in for a missing track.
Vec2 motion_xy_at(const Motion& motion, float base_x, float base_y, float frame);

struct MotionTrackPath {
  Path path;
  std::vector<MotionPin> pins;  // every interior key position, pinned to its frame
};
// The straight path through the X/Y key positions; none when they do not
// make a path that normalises (a single position, for one).
std::optional<MotionTrackPath> motion_path_from_tracks(const Motion& motion, Vec2 base);
std::optional<Path> motion_derived_path(const Motion& motion, Vec2 base);

// (first X/Y key frame, 0), the pins, (last X/Y key frame, last command):
// the stored path's, or else the derived one's. Empty without a span.
std::vector<MotionPin> motion_pinned_points(const Motion& motion, Vec2 base);

struct MotionPathSample {
  std::uint32_t frame = 0;
  Vec2 point;
};
struct MotionPathMark {
  std::size_t sample = 0;  // index into samples
  float distance = 0;      // along the path
};

// Built once per evaluation and reused for every query in it. It refers to
// the motion it was made from, which must outlive it and stay unchanged.
struct MotionPathSampler {
  CubicRun curve;
  std::vector<MotionPathSample> samples;  // one per distinct X/Y key or pin frame
  std::vector<float> travel;              // polyline length through the samples
  std::vector<MotionPathMark> marks;      // sample ↔ path distance, samples increasing
  const Motion* motion = nullptr;
  const Track* x_track = nullptr;
  const Track* y_track = nullptr;
  ElementPropertyValues base{};
  float start_angle = 0;  // radians: the path's direction at its start

  float total_length() const { return curve.total_length(); }
};

// None without a stored path that can be followed.
std::optional<MotionPathSampler> motion_path_sampler(const Motion& motion,
                                                     const ElementPropertyValues& base);
// The distance along the path at the frame; may fall slightly outside 0 …
// the total when eased curves overshoot between samples.
float motion_path_distance_at(const MotionPathSampler& sampler, float frame);
// The point at the frame; beyond either end, on the end tangent's line.
Vec2 motion_path_point_at(const MotionPathSampler& sampler, float frame);
// Degrees the path has turned since its start, −180 to under 180.
float motion_path_turn_at(const MotionPathSampler& sampler, float frame);

// The object's position at frames 0 … min(count, 100,000) − 1: along the
// stored path when it can be followed, else from the X/Y tracks.
std::vector<Vec2> motion_path_dots(const Motion& motion, const ElementPropertyValues& base,
                                   std::size_t count);

}  // namespace kestrova
