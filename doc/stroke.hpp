#pragma once
// Strokes: colour, nominal width, an optional width profile and the style
// (cap, join, miter limit, dash). The profile and dash lengths are shared
// immutable lists: copying a stroke shares them, edits build new lists.

#include <cstdint>
#include <variant>
#include <vector>

#include "base/shared.hpp"
#include "doc/color.hpp"

namespace kestrova {

enum class LineCap : std::uint8_t { butt = 0, round = 1, square = 2 };
enum class LineJoin : std::uint8_t { miter = 0, round = 1, bevel = 2 };

// One point of a width profile: position t along each subpath (0..1 of its
// arc length) and the width factors left and right of the direction of travel.
struct WidthPoint {
  float t = 0;
  float left = 1;
  float right = 1;
  friend bool operator==(const WidthPoint&, const WidthPoint&) = default;
};
using WidthProfile = Shared<std::vector<WidthPoint>>;

struct SolidDash {
  friend bool operator==(const SolidDash&, const SolidDash&) = default;
};
struct DashedDash {
  float offset = 0;                    // how far into the pattern the line starts
  Shared<std::vector<float>> lengths;  // on, off, on, off, ... in the shape's units
};
struct DottedDash {
  float spacing = 0;  // gap between dots, edge to edge
  friend bool operator==(const DottedDash&, const DottedDash&) = default;
};
// Dashed lengths compare by value, whether or not the lists are shared.
bool operator==(const DashedDash& a, const DashedDash& b);

using Dash = std::variant<SolidDash, DashedDash, DottedDash>;

struct StrokeStyle {
  LineCap cap = LineCap::round;
  LineJoin join = LineJoin::round;
  float miter_limit = 3;
  Dash dash;
  friend bool operator==(const StrokeStyle&, const StrokeStyle&) = default;
};

struct Stroke {
  Rgba color;
  float width = 1;
  WidthProfile profile;  // null: uniform width
  StrokeStyle style;
};

}  // namespace kestrova
