#pragma once
// An element seen as the 20 numbers motion tweens, the motion editor and
// data bindings work with (position, scales, angles and colour-effect
// values in display units), and the way back to a transform and one colour
// effect.

#include <array>
#include <span>

#include "doc/color_effect.hpp"
#include "doc/property_id.hpp"
#include "geom/affine.hpp"

namespace kestrova {

struct Element;

// Indexed by ElementProperty: x, y and scales in pixels and percent, angles
// in degrees, colour amounts in percent, tint colour and offsets in 0..255.
using ElementPropertyValues = std::array<float, kElementPropertyCount>;

// The values of an untransformed element without a colour effect: scales,
// alpha and multipliers 100, tint colour 255, everything else 0.
ElementPropertyValues neutral_property_values();

// The transform decomposed into position, scales, rotation and skew, and
// the colour effect's stored values (not clamped); colour values the effect
// does not set stay neutral.
ElementPropertyValues element_property_values(const Element& element);

// The transform of the first six values, each held to its range first. A
// scale below 0.01 % keeps its sign and stays at 0.01 %, so the transform
// never collapses.
Affine transform_from_property_values(const ElementPropertyValues& values);

// The colour effect the animated styles make of the values: none for no
// style, that style alone for one, and for several one advanced effect with
// the tint, then the brightness, then the alpha laid over it. Order and
// repeats in `styles` do not matter; `none` entries are ignored. Clamped.
ColorEffect color_effect_from_properties(const ElementPropertyValues& values,
                                         std::span<const ColorEffectStyle> styles);

}  // namespace kestrova
