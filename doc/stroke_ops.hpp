#pragma once
// Value rules of strokes and dashes: cap, join and dash-kind names, dash
// repair and the on/off list the renderers and exporters draw, scaling,
// shape-tween blending and how far a painted stroke reaches from its path.
// All pure.
//
// A `SolidDash` stands for "no dash". Copies share the dash length list and
// the profile; operations that change a list build a new one, and a repair
// that changes nothing keeps the same shared list.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "doc/stroke.hpp"

namespace kestrova {

// A repaired dashed pattern holds at most this many lengths.
inline constexpr std::size_t kMaxDashLengths = 32;
// Dash lengths, dot spacing and the dot diameter are held to 0..this.
inline constexpr float kMaxDashLength = 10000;

// The tag a dash is stored with; the codes are the `Dash` alternatives'
// indices.
enum class DashKind : std::uint8_t { solid = 0, dashed = 1, dotted = 2 };

DashKind dash_kind(const Dash& dash);

// Name parsers: trimmed, ASCII case ignored, exact words only.
// `butt`, `none`, `flat`; `round`; `square`.
std::optional<LineCap> stroke_cap_from_name(std::string_view name);
// `miter` or `mitre`; `round`; `bevel`.
std::optional<LineJoin> stroke_join_from_name(std::string_view name);
// `solid`, `dashed`, `dotted`.
std::optional<DashKind> dash_kind_from_name(std::string_view name);

// Stored names.
std::string_view stroke_cap_name(LineCap cap);
std::string_view stroke_join_name(LineJoin join);
std::string_view dash_kind_name(DashKind kind);

// Dotted: spacing held as a length. Dashed: the first 32 lengths held as
// lengths, an odd count doubled (under 17 given) or cut to 16, solid when
// the pattern has no length or no gap, the offset wrapped into 0..total.
Dash dash_normalized(const Dash& dash);

// The on/off list and start offset to draw.
struct DashArray {
  std::vector<float> lengths;
  float offset = 0;
};
// Dotted: a zero-length dash every width + spacing, so the round or square
// cap draws dots of the stroke's diameter `spacing` apart. Solid: no lengths.
DashArray dash_lengths(const Dash& dash, float width);

// Lengths, spacing and offset times k; k that is not a positive finite
// number reads as 1. Not re-normalised.
Dash dash_scaled(const Dash& dash, float k);

// The pattern [on, off] at offset 0, normalised.
Dash dash_from_two_lengths(float on, float off);

// Two dotted, or two dashed patterns of one length count, blend number by
// number and are normalised; anything else snaps from a to b at t >= 1.
Dash dash_lerp(const Dash& a, const Dash& b, float t);

// Miter limit 1..100 (non-finite: 3), dash normalised; cap and join kept.
StrokeStyle stroke_style_sanitized(const StrokeStyle& style);
// The stroke with `style` repaired in place of its own.
Stroke stroke_sanitized(const Stroke& stroke, const StrokeStyle& style);
// The stroke with `profile`, or with none when it is uniform.
Stroke stroke_with_profile(const Stroke& stroke, const WidthProfile& profile);

// Width times k whatever it is; the dash scaled by `dash_scaled`.
Stroke stroke_scaled(const Stroke& stroke, float k);
StrokeStyle stroke_style_scaled(const StrokeStyle& style, float k);

// The in-between stroke of a shape tween; t is not clamped. Colour and width
// are not clamped either.
Stroke stroke_lerp(const Stroke& a, const Stroke& b, float t);

struct StrokeOutset {
  float outset = 0;        // furthest reach of paint from the path
  float miter_factor = 1;  // the clamped miter limit for a miter join, else 1
};
StrokeOutset stroke_outset(const Stroke& stroke);

}  // namespace kestrova
