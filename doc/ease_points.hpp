#pragma once
// Any ease as a list of Bézier anchors for the ease editor, the rules that
// keep such a list well formed, and the point and handle edits. Edits never
// touch the list they are given: each answers a new list (which the caller
// stores as a Custom ease) or says why it refused.
//
// A well-formed list has 2 to 64 points sorted by x, starts at (0, 0), ends at
// (1, 1), keeps every anchor within x 0..1 and y -10..10, every handle inside
// its segment's x span with its end within y -10..10, and has no incoming
// handle on the first point and no outgoing one on the last.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include "doc/easing.hpp"

namespace kestrova {

inline constexpr std::size_t kMaxEasePoints = 64;

enum class EaseHandleSide : std::uint8_t { In, Out };

enum class EaseEditRefusal : std::uint8_t {
  no_such_point,  // the index is past the last point
  end_point,      // the first or last anchor cannot move, and has no outer handle
  not_finite,     // a coordinate given is NaN or infinite
};

using EaseEditResult = std::expected<std::vector<EasePoint>, EaseEditRefusal>;

// The ease as anchors: Bézier eases as two points, presets sampled from
// their curves (Circ as a quarter circle), sampled eases as a polyline. A
// Custom ease comes back exactly as stored.
std::vector<EasePoint> easing_to_ease_points(const Easing& easing);

// (0,0) and (1,1) with handles a third of the way along the diagonal.
std::vector<EasePoint> default_ease_points();

// The well-formed list nearest to `points`; fewer than two usable anchors
// give the default list.
std::vector<EasePoint> ease_points_sanitized(std::vector<EasePoint> points);

// Cuts handles to their segments and to y -10..10. `points` must be sorted by
// x with finite anchors.
void ease_points_clamp_handles(std::span<EasePoint> points);

// A polyline through a sampled ease's values (at most 48 anchors), well formed.
std::vector<EasePoint> sampled_ease_points(std::span<const float> values);

// Moves inner anchor `index` to (x, y), held between its neighbours; the
// handles are only cut to the new segment widths.
EaseEditResult ease_points_move(std::span<const EasePoint> points, std::size_t index, float x,
                                float y);

// Makes the anchor smooth (handles along the line through its neighbours,
// a third of each segment long) or a corner (no handles). End points never
// become smooth.
EaseEditResult ease_points_convert(std::span<const EasePoint> points, std::size_t index,
                                   bool smooth);

// Puts the end of one handle at the absolute position (x, y). On a smooth
// inner point the opposite handle turns to point straight away from it,
// keeping its length (at least 0.001).
EaseEditResult ease_points_set_handle(std::span<const EasePoint> points, std::size_t index,
                                      EaseHandleSide side, float x, float y);

}  // namespace kestrova
