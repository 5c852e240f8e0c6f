#pragma once
// The tool paint settings (the session's DrawStyle) turned into what new
// artwork receives: its stroke, its fill fitted to a shape, its width
// profile. None of these fails.

#include <cstdint>

#include "doc/paint.hpp"
#include "doc/stroke.hpp"
#include "engine/session/engine.hpp"
#include "geom/affine.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

// The stroke of new artwork: the colour and width given, the settings' cap,
// join, miter limit and dash, and the width profile in force unless it is
// uniform; repaired like every stored stroke.
Stroke stroke_for_paint_width(const DrawStyle& style, Rgba color, float width);

// Chooses built-in profile `preset` and drops the custom profile.
void set_profile_preset(DrawStyle& style, std::uint8_t preset);

// The fill of a new or filled shape: the gradient or bitmap fill (else a
// solid of the fill colour), fitted to `box`, or mapped by `transform` when
// fills are locked to the stage or the paint is solid.
Paint fit_paint_to_shape(const DrawStyle& style, const Affine& transform, const Rect& box);

// Makes new shapes solid `color`.
void set_fill_paint(DrawStyle& style, Rgba color);

// The custom profile (shared), else the preset's points, else null.
WidthProfile stroke_width_profile(const DrawStyle& style);

}  // namespace kestrova
