#pragma once
// Point editing on a path's anchors: the segments and handles that belong to
// an anchor, moving an anchor with its handles, raising a command to a cubic,
// splitting a command, and merging away the anchor between two segments by
// joining them into one fitted cubic.
//
// An anchor is the end point of a command, named by the command's index
// (Close has none). A subpath closed for editing (MoveTo m, drawing commands
// up to L, then Close, with L ending within 0.001 of m's point) holds its
// first anchor twice; for editing both are one anchor, named by m.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "geom/cubic.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

class Path;

struct SubpathClosedEnd {
  bool closed = false;
  std::size_t partner = 0;  // the other end of the closed subpath
};
// At a MoveTo: whether its subpath is closed for editing, with its last
// drawing command. At a drawing command just before a Close: the same for
// its subpath's MoveTo, closed only when that command is the last one.
SubpathClosedEnd subpath_closed_end(const Path& path, std::size_t index);

struct AnchorSegments {
  std::optional<std::size_t> incoming;
  std::optional<std::size_t> outgoing;
};
AnchorSegments path_anchor_segments(const Path& path, std::size_t anchor);

// Roles of the points that move with an anchor.
enum class HandleRole : std::uint8_t { anchor = 0, first_control = 1, second_control = 2 };
struct AnchorHandle {
  std::size_t command = 0;
  HandleRole role = HandleRole::anchor;
  friend bool operator==(const AnchorHandle&, const AnchorHandle&) = default;
};
// The anchor itself, its closed-subpath duplicate, and the cubic controls
// beside it. An index past the end gives just (index, anchor).
std::vector<AnchorHandle> path_anchor_handles(const Path& path, std::size_t anchor);

// The current point before command i, walking from (0, 0).
Vec2 path_command_start(const Path& path, std::size_t index);

// Moves the anchor and its handles by (dx, dy); a point that would stop
// being finite stays. False when nothing moved (dx or dy not finite too).
bool path_move_anchor(Path& path, std::size_t anchor, float dx, float dy);

// Rewrites a LineTo or QuadTo as the CubicTo drawing the same curve; true
// when the command is now a CubicTo.
bool path_command_to_cubic(Path& path, std::size_t index);

// Drags the point at parameter t of drawing command i by (dx, dy): the
// command is raised to a cubic and both controls move so that the curve
// point at t (held to 0.08 … 0.92) moves by exactly (dx, dy). False, with
// the curve's geometry unchanged, when a new control would not be finite.
bool path_bend_segment(Path& path, std::size_t index, float t, float dx, float dy);

// The point of a drawing command at t (not clamped); none for MoveTo and
// Close.
std::optional<Vec2> path_command_point_at(const Path& path, std::size_t index, float t);

// Splits a drawing command at t (held to 0 … 1) by de Casteljau: the command
// ends at the split point and the second part is inserted after it.
bool path_split_command(Path& path, std::size_t index, float t);

// Replaces drawing commands i and i + 1 by one cubic fitted to both, so
// anchor i disappears. False when either is missing or not a drawing
// command, or the fit fails; both may have been raised to cubics then.
bool path_merge_at_anchor(Path& path, std::size_t anchor);

// (command index, end point) of every command but Close, in order.
std::vector<std::pair<std::size_t, Vec2>> path_indexed_end_points(const Path& path);

// The former name of Cubic, still used outside geom.
using CubicPoints = Cubic;

// One cubic following a and b (a's end meeting b's start) as closely as one
// can, from a's start to b's end with the outer tangents kept. None for a
// coordinate that is not finite, in or out.
std::optional<Cubic> merge_cubic_pair(const Cubic& a, const Cubic& b);

// The unit vector of the first of u, v, w longer than 1e-4; none otherwise.
std::optional<Vec2> first_long_direction(Vec2 u, Vec2 v, Vec2 w);

}  // namespace kestrova
