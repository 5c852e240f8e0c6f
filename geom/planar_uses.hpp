#pragma once
// The planar map as callers see it: merge drawing, Combine Objects, erasing,
// the brush's paint modes, region hit tests and the fill offsets hand it
// shapes in stacking order and read back fill and stroke outlines.
//
// Inputs are in stacking order: where fills overlap the later input wins, and
// a fill above a stroke's owner that covers both sides of the stroke hides
// it. Keys are opaque: neighbouring regions with equal top fill keys merge
// into one outline unless a visible stroke separates them, and consecutive
// stroke edges with equal keys chain into one path. A cutter splits faces
// without showing itself; each output says whether it lies inside it.
//
// Every entry point is pure and may run on any thread. None means the map
// gave up (too many edges or pairs, a crossing search out of steps, an
// inconsistent map); nothing partial is ever returned.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "geom/path.hpp"
#include "geom/planar_map.hpp"

namespace kestrova {

// One output outline.
struct PlanarPath {
  // MoveTo, then LineTo or CubicTo per piece, Close when closed; a fill holds
  // one subpath per boundary loop (outer boundaries counter-clockwise in a
  // y-up frame, holes the other way).
  Path path;
  // For a stroke, the stretches of its source path it follows (command index
  // plus fraction); empty for a fill.
  std::vector<SourceRange> spans;
  // The input it belongs to: a fill's top input, a stroke's largest owner.
  std::uint64_t shape = 0;
  // That input's fill key (fills) or stroke key (strokes).
  std::uint32_t key = 0;
  // Lies inside the cutter.
  bool inside = false;
};

struct PlanarOutput {
  std::vector<PlanarPath> fills;
  std::vector<PlanarPath> strokes;
};

// The planar subdivision of the inputs (and the cutter, taken as an unfilled
// even-odd outline that never shows), with each region's top fill and the
// strokes that stay visible.
std::optional<PlanarOutput> planar_map_build(std::span<const PlanarInput> inputs,
                                             const Path* cutter);

// A shape for the fill operations: its outline and its fill rule.
struct PlanarFillShape {
  const Path* path = nullptr;  // borrowed; null reads as an empty path
  bool even_odd = false;
};

// The union of the fills of all shapes, each filled by its own rule: one path
// whose subpaths are the outer boundaries and holes.
std::optional<Path> planar_fill_union(std::span<const PlanarFillShape> shapes);

// The part of the path's fill that lies inside the cutter (even-odd). An
// empty path when they do not overlap.
std::optional<Path> planar_fill_inside_cutter(const Path& path, bool even_odd, const Path& cutter);

}  // namespace kestrova
