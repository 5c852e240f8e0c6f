#pragma once
// Readers of a shape's stroke: the stored `StrokeFile` (colour, width,
// profile, style) turned into the model's normalised stroke, its style, the
// dash pattern tagged by `kind`, and the width profile.

#include <optional>

#include "doc/stroke.hpp"

namespace kestrova {

class Cursor;

// Null: none. Anything else is normalised as a stroke read from a file.
std::optional<Stroke> doc_read_stroke(Cursor& c);
StrokeStyle doc_read_stroke_style(Cursor& c);
// Null: none (a solid line). The pattern is kept as read: it is normalised
// only as part of a stroke.
std::optional<Dash> doc_read_dash(Cursor& c);
// Null: none; a list is repaired as every stored profile is.
WidthProfile doc_read_width_profile(Cursor& c);

}  // namespace kestrova
