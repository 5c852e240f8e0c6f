#pragma once
// A stroke as fill geometry: scale, thin strokes, dash and dot intervals,
// width profiles, solid and dashed pieces, and their union.

#include <optional>
#include <span>
#include <vector>

#include "doc/stroke.hpp"
#include "geom/affine.hpp"
#include "geom/flatten.hpp"
#include "render/stroke_polyline.hpp"

namespace kestrova {

class Path;

inline constexpr std::size_t kDashBudget = 200'000;
inline constexpr std::size_t kProfilePointLimit = 8192;

struct StrokeOutline {
  std::vector<Polygon> polygons;
  float alpha = 1;  // below 1 only for thin strokes
};

// Everything in device units.
struct DashPattern {
  std::vector<float> lengths;  // empty: solid
  float offset = 0;
  float miter_limit = 3;
  LineCap cap = LineCap::round;
  LineJoin join = LineJoin::round;
};

Path stroke_outline_path(const Path& path, const Affine& affine, const Stroke& stroke,
                         float tolerance);

// `subpaths` are already in device space.
std::optional<StrokeOutline> stroke_outline_polygons(std::span<const Polyline> subpaths,
                                                     const Stroke& stroke, const Affine& affine,
                                                     bool thin_strokes);

std::vector<Polygon> stroke_outline_build(std::span<const Polyline> subpaths, float half_width,
                                          const DashPattern& dash,
                                          std::span<const WidthPoint> profile, bool has_profile,
                                          const std::optional<Affine>& inverse, bool mirrored);

}  // namespace kestrova
