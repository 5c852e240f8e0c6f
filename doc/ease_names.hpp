#pragma once
// Eases as words: stored preset names, display labels, the names users and
// scripts type, and the single cubic Bézier that stands for an ease where one
// exists.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "doc/easing.hpp"

namespace kestrova {

// "Linear", "QuadIn", "ElasticInOut", ...; none for Classic, CubicBezier,
// Custom and Sampled.
std::optional<std::string_view> ease_preset_name(const Easing& easing);

// "Quad In", "Classic +50", "Smooth (bezier)", "Bezier(0.42, 0.00, 0.58, 1.00)",
// "Custom", or a sampled ease's own name.
std::string easing_label(const Easing& easing);

// (x1, y1, x2, y2) of a cubic Bézier on (0,0)..(1,1) that is, or closely
// fits, the ease; none for eases with no single-Bézier form.
std::optional<std::array<float, 4>> easing_bezier_controls(const Easing& easing);

// A typed ease name: spaces, hyphens and underscores are ignored and letters
// compared in full Unicode lower case ("Ease-In Out", "quad_in", "No Ease").
// Only names: numbers, "Classic 50" and Bézier values give none.
std::optional<Easing> parse_easing_text(std::string_view text);

// One comparison of parse_easing_text: the lower-cased stored name of the
// preset `kind` against an already normalised text, byte for byte.
bool ease_name_matches(std::string_view normalised, EasingKind kind);

}  // namespace kestrova
