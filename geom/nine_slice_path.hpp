#pragma once
// 9-slice scaling of artwork: a path is moved into the grid's space, cut
// where its lines and curves cross a guide, and each piece mapped by the
// stretch of the slice it lies in, so corners keep their size while the
// middle bands stretch. Neighbouring slices agree on the guide between them,
// so the pieces stay joined.

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "geom/affine.hpp"
#include "geom/path.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

// Past this many commands a path is mapped point by point without cutting,
// keeping the work linear.
inline constexpr std::size_t kNineSliceMaxCutCommands = 1'000'000;

// `path` moved by `affine` into the grid's space and mapped through `map`.
Path nine_slice_path(const Path& path, const Affine& affine, const NineSliceMap& map);
inline Path path_nine_slice_map(const Path& path, const Affine& affine, const NineSliceMap& map) {
  return nine_slice_path(path, affine, map);
}

// Appends the segment through 2, 3 or 4 points (a line, quadratic or cubic,
// already in the grid's space) as mapped pieces of the same kind. The
// segment's start is taken to be the output's current point already.
void nine_slice_segment(std::span<const Vec2> points, const NineSliceMap& map, Path& out);

// De Casteljau's split of a 2-, 3- or 4-point curve at t; each part has as
// many points as the input (`count`).
struct BezierParts {
  std::array<Vec2, 4> first{};
  std::array<Vec2, 4> second{};
  std::size_t count = 0;
};
BezierParts bezier_split_at(std::span<const Vec2> points, float t);

// Appends the parameters strictly inside (1e-6, 0.999999) where the curve
// with these values on one axis (2, 3 or 4 of them) crosses v. A curve that
// only touches v at a part's end is not cut there.
void bezier_axis_crossings(std::span<const float> values, float v, std::vector<float>& out);

}  // namespace kestrova
