#pragma once
// The envelope: a bicubic Bézier patch laid over a box, through which
// artwork is bent. A point at relative position (u, v) in the box moves to
// the patch's value there; points outside the box follow the same
// polynomials. Whole paths are bent into lines and cubics within a
// tolerance by adaptive halving.

#include <array>
#include <cstddef>
#include <optional>

#include "geom/cubic.hpp"
#include "geom/path.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

// 4 × 4 control points, row after row from the top-left: 0..3 the top row,
// 12..15 the bottom row. The outer ring is the border (each side a cubic:
// corner, two handles, corner); 5, 6, 9 and 10 are the inner points.
struct EnvelopeNet {
  std::array<Vec2, 16> points{};

  Vec2& at(int row, int col) { return points[static_cast<std::size_t>(row * 4 + col)]; }
  Vec2 at(int row, int col) const { return points[static_cast<std::size_t>(row * 4 + col)]; }

  friend bool operator==(const EnvelopeNet&, const EnvelopeNet&) = default;
};

// Past this many output commands a bend gives up: the artwork is bent too
// far to be worth drawing.
inline constexpr std::size_t kEnvelopeMaxCommands = 200'000;
// Halvings per source segment, so at most 1,024 pieces each.
inline constexpr int kEnvelopeMaxDepth = 10;

// The flat net over `box`: corners on the box corners, every other point at
// the thirds. Mapping through it moves nothing. Negative sizes count as 0.
EnvelopeNet envelope_from_box(const Rect& box);

// Sets the inner points from the border as a Coons patch, so that a flat
// net stays flat and a dragged border pulls the inside along.
void envelope_coons_inner(EnvelopeNet& net);

// False when any net or box coordinate is not finite, or the box is not
// wider and taller than 1e-6.
bool envelope_is_valid(const EnvelopeNet& net, const Rect& box);

// `p` moved by the patch, computed in 64 bits and rounded at the end; the
// point itself when the box is not wider and taller than 1e-9.
Vec2 envelope_map_point(const EnvelopeNet& net, const Rect& box, Vec2 p);

// Whether the mapped segment stays within `tolerance` of the straight line
// between its mapped ends (tested at t = 1/4, 1/2, 3/4).
bool envelope_segment_is_flat(const Cubic& segment, const EnvelopeNet& net, const Rect& box,
                              double tolerance);

// Appends the bent segment to `out`, whose current point is taken to be the
// mapped start already: one LineTo when `is_line` and the bend keeps it
// straight, else cubics, halving while the mapped handles miss the bent
// curve by more than `tolerance`, down to kEnvelopeMaxDepth.
void envelope_warp_segment(Path& out, const Cubic& segment, bool is_line, const EnvelopeNet& net,
                           const Rect& box, double tolerance, int depth);

// `path` bent through the envelope. A tolerance that is not finite means
// 0.05; anything below 0.0001 means 0.0001. None when the envelope is not
// valid or the result would exceed kEnvelopeMaxCommands.
std::optional<Path> envelope_warp_path(const Path& path, const EnvelopeNet& net, const Rect& box,
                                       float tolerance);

}  // namespace kestrova
