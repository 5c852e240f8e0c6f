#pragma once
// Outlines as cubic chains: the point of a shape's outline nearest a point,
// and the joining of open pieces whose ends almost meet into continuous
// subpaths (drawn lines that come as many short pieces).

#include <optional>
#include <span>

#include "geom/vec2.hpp"

namespace kestrova {

class Path;
struct ContourBoxes;
struct CubicContour;

struct OutlineNearest {
  Vec2 point;
  float distance = 0;
};

// The point of the path's outline (its cubic chains) nearest (x, y), in the
// path's own space. None for a non-finite point or a path that draws nothing.
std::optional<OutlineNearest> shape_outline_nearest_point(const Path& path, float x, float y);
// The same over contours already made from a path, for callers that ask
// many times about one outline; `boxes`, when not empty, holds
// `contour_boxes` of each contour.
std::optional<OutlineNearest> contours_nearest_point(std::span<const CubicContour> contours,
                                                     std::span<const ContourBoxes> boxes, float x,
                                                     float y);

// The path with its open pieces joined where exactly two ends meet within
// `gap`, loops whose ends meet within `gap` closed exactly, and closed
// subpaths first. Every command comes back as a cubic. A NaN or negative gap
// joins nothing.
Path join_outline_gaps(const Path& path, float gap);

}  // namespace kestrova
