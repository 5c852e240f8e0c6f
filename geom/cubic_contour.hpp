#pragma once
// Subpaths as chains of cubic Béziers: the uniform form the shape morph, the
// outline nearest-point search and the gap joiner work on.
//
// Every line and quadratic of a path is raised to a cubic, so a contour is
// only a start point and a list of (c1, c2, end) segments. All coordinates
// are 32-bit floats, as in paths.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "geom/vec2.hpp"

namespace kestrova {

class Path;
struct PathPosition;  // geom/orderings.hpp: (segment index, t)

// Most segments a contour is subdivided to, and the most one side of a morph
// may need.
inline constexpr std::uint64_t kContourMaxSegments = 4096;

// One cubic segment of a contour; it starts where the previous one ended
// (segment 0 at the contour's start).
struct CubicSeg {
  Vec2 c1;
  Vec2 c2;
  Vec2 end;
};

// One outline as a chain of cubics. Anchor 0 is `start`, anchor k the end of
// segment k − 1. A contour made from a path has at least one segment, and a
// closed one ends within 1e-6 of its start.
struct CubicContour {
  std::vector<CubicSeg> segments;
  Vec2 start;
  bool closed = false;
};

// One contour per subpath that draws something. Lines and quadratics become
// cubics; Close adds a closing line when the pen is more than 1e-6 from the
// start; subpaths without a segment are dropped.
std::vector<CubicContour> path_to_contours(const Path& path);
// MoveTo, one CubicTo per segment and Close when closed, contour by contour.
Path contours_to_path(std::span<const CubicContour> contours);

// `start`, then every segment's end.
std::vector<Vec2> contour_anchor_points(const CubicContour& contour);

// Signed area of the anchor polygon (start, then every segment's end),
// shoelace with the closing edge, halved, in 32-bit floats; control points
// play no part. 0 without segments. The sign tells the winding.
float contour_signed_area(const CubicContour& contour);

// The same outline run backwards; `closed` is kept.
CubicContour contour_reversed(const CubicContour& contour);

// Normalised arc-length positions of the anchors: 0, then the running sums
// of the segments' estimated lengths over the total (n + 1 values, the last
// 1). None without segments or when the total is not above 1e-6 or not finite.
std::optional<std::vector<float>> contour_length_params(const CubicContour& contour);

// Halves the longest segment (by control polygon; the first of equals) until
// the contour has `target` segments, at most kContourMaxSegments. Fewer
// segments than the contour has already, or none at all, change nothing.
void contour_subdivide_to(CubicContour& contour, std::uint64_t target);

// Splits the contour at each position so that an anchor lies there, and
// answers each position's anchor index, in the order given. Positions within
// 1e-4 (in the part of the segment still to split) of an existing anchor
// reuse it; a segment index past the end means the last segment. In a closed
// contour the final anchor is answered as 0.
std::vector<std::uint64_t> contour_split_at(CubicContour& contour,
                                            std::span<const PathPosition> positions);

struct ContourNearest {
  std::uint64_t segment = 0;
  float t = 0;
  Vec2 point;
  float distance_sq = 0;
};

// Control boxes of a contour's segments and of runs of them, so that many
// nearest-point questions about one contour each look at a few segments.
struct ContourBoxes {
  std::vector<Rect> segments;
  std::vector<Rect> blocks;  // kContourBoxBlock segments each
};
inline constexpr std::size_t kContourBoxBlock = 32;

ContourBoxes contour_boxes(const CubicContour& contour);

// The point of the contour nearest `p`: 17 samples per segment, a bracketed
// search around the best and up to four Newton steps; segments whose control
// box lies farther than the best so far are passed over, and of equally near
// segments the first wins. None without segments or when the answer is not
// finite. `boxes`, when given, must be `contour_boxes` of this contour.
std::optional<ContourNearest> contour_nearest_point(const CubicContour& contour, Vec2 p,
                                                    const ContourBoxes* boxes = nullptr);

}  // namespace kestrova
