#pragma once
// Strokes as they come out of a file, and the words typed in command
// parameters for a stroke join and a binding's interpolation.

#include <optional>
#include <string_view>

#include "doc/data.hpp"
#include "doc/stroke.hpp"
#include "doc/stroke_ops.hpp"

namespace kestrova {

// The stroke to store for one read from a file: width, colour, cap and join
// kept; a profile whose every point is uniform (within 1e-4 of 1 on both
// sides) dropped, any other kept as the same shared list; the miter limit
// held to 1..100 (not finite: 3); the dash normalised. Never fails.
Stroke stroke_from_file(const Stroke& stroke);

// "miter" or "mitre", "round", "bevel"; trimmed, ASCII case ignored.
inline std::optional<LineJoin> parse_stroke_join(std::string_view text) {
  return stroke_join_from_name(text);
}

// "linear" or "smooth"; "step", "hold" or "stepped"; trimmed, ASCII case
// ignored. The caller words the refusal, naming "linear" and "step".
std::optional<BindingInterp> parse_binding_interp(std::string_view text);

}  // namespace kestrova
