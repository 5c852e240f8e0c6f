#pragma once
// Pressure response curves: how the pen pressure a brush receives (0..1)
// maps to the share of its size or opacity it paints with. A handful of
// control points joined by a smooth monotone curve.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "geom/vec2.hpp"

namespace kestrova {

inline constexpr std::size_t kPressureCurveMaxPoints = 8;

// Every curve made by `pressure_curve_from_points` (and so every stored one)
// has 2..8 points with coordinates in 0..1, x ascending with neighbours at
// least 0.02 apart, the first at x = 0 and the last at x = 1. Slots past
// `count` are zero.
struct PressureCurve {
  std::array<Vec2, kPressureCurveMaxPoints> points{};
  std::uint8_t count = 0;

  // The points in use; a count past the slots reads as all eight.
  std::span<const Vec2> used() const {
    return {points.data(), count < kPressureCurveMaxPoints ? count : kPressureCurveMaxPoints};
  }
  friend bool operator==(const PressureCurve&, const PressureCurve&) = default;
};

// (0, 0), (1, 1): pressure passes through unchanged.
PressureCurve pressure_curve_identity();

// The one way curves are made: reads at most the first 64 points, drops
// those with a non-finite coordinate (none left: the identity), clamps to
// 0..1, sorts by x, merges points less than 0.02 apart in x (the later y
// wins), pins the ends to x = 0 and x = 1 and keeps at most 8 points (the
// first 7 and the last).
PressureCurve pressure_curve_from_points(std::span<const Vec2> points);

// The response (0..1) at pressure x (clamped to 0..1; not finite counts as 1),
// by monotone cubic Hermite interpolation: a flat stretch stays flat and a
// rising one never overshoots.
float pressure_curve_value(const PressureCurve& curve, float x);

// The curve's tangent slope at point `index`: the end segments' secants at
// the ends (and past the last point), a weighted harmonic mean of the two
// neighbouring secants inside, 0 at a local extremum.
float pressure_curve_slope(const PressureCurve& curve, std::size_t index);

// One of the presets the editor offers.
struct PressureCurvePreset {
  std::string_view name;         // stored name: "linear", "soft", "firm"
  std::string_view description;  // the editor's text for it
  std::span<const Vec2> points;
};
std::span<const PressureCurvePreset> pressure_curve_presets();

// The preset curve of that name, or none.
std::optional<PressureCurve> pressure_curve_preset(std::string_view name);
// The name of the preset the curve equals exactly (count and all eight
// slots), or none.
std::optional<std::string_view> pressure_curve_preset_name(const PressureCurve& curve);

// The editor's help text for the curve.
inline constexpr std::string_view kPressureCurveHelp =
    "Pen pressure (across) to the brush's size or opacity (up). Drag a point to move it, drag "
    "elsewhere to add one, double-click a point to remove it";

// Moves point `index` to `point` (an end point takes only the new y), or adds
// `point` when the index is past the last point; the curve is then rebuilt,
// so a point moved past a neighbour is re-sorted and one dropped within 0.02
// of another merges into it.
PressureCurve pressure_curve_set_point(const PressureCurve& curve, std::size_t index, Vec2 point);

// Removes point `index` unless it is the first or the last, and rebuilds.
PressureCurve pressure_curve_remove_point(const PressureCurve& curve, std::size_t index);

}  // namespace kestrova
