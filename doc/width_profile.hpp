#pragma once
// Stroke width profiles: the normalised point list, evaluation along the
// stroke, the Width tool's edits, the named presets and shape-tween blending.
//
// A profile is an immutable shared list (`WidthProfile`); null means uniform
// width. Every profile these operations return is normalised: at most 64
// points sorted by t, t in 0..1 and at least 0.001 apart, factors in 0..16,
// and never uniform (a uniform result is null). An operation that ends with
// the very points it was given hands back the same shared list.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "doc/stroke.hpp"

namespace kestrova {

// The normaliser looks at no more than this many input points...
inline constexpr std::size_t kMaxWidthPointsRead = 256;
// ...and keeps at most this many.
inline constexpr std::size_t kMaxWidthPoints = 64;
// Points closer than this in t are merged.
inline constexpr float kWidthPointMinGap = 0.001f;

// Profile codes; a name or profile that is not one of these gives none.
inline constexpr std::uint8_t kProfileUniform = 0;
inline constexpr std::uint8_t kProfileTaperBoth = 1;
inline constexpr std::uint8_t kProfileTaperStart = 2;
inline constexpr std::uint8_t kProfileTaperEnd = 3;
inline constexpr std::uint8_t kProfileBulge = 4;
inline constexpr std::uint8_t kProfilePinch = 5;

// Width factors on either side of the line at one position.
struct WidthFactors {
  float left = 1;
  float right = 1;
  friend bool operator==(const WidthFactors&, const WidthFactors&) = default;
};

// The point-list repair every stored profile passes (no uniform test): the
// first 256 points read, non-finite t dropped, t held to 0..1, non-finite
// factors 1 and factors held to 0..16, a stable total-order sort by t, a
// point less than 0.001 above the last one kept handing that one its factors,
// the first 64 kept. Always a list, possibly empty.
WidthProfile width_points_normalized(std::span<const WidthPoint> points);
// The same for a shared list: the list itself when it is already normal
// (null reads as empty).
WidthProfile width_points_normalized(const WidthProfile& points);

// True for no points, or when every factor is within 1e-4 of 1.
bool width_points_uniform(std::span<const WidthPoint> points);

// Normalise, then null when uniform.
WidthProfile width_profile_normalized(std::span<const WidthPoint> points);
WidthProfile width_profile_normalized(const WidthProfile& profile);

// The factors at position t (non-finite t reads as 0; t held to 0..1):
// monotone cubic Hermite per side, never leaving the span of the two points
// around t. (1, 1) without points.
WidthFactors width_profile_at(std::span<const WidthPoint> points, float t);
WidthFactors width_profile_at(const WidthProfile& profile, float t);

// Sets the widths at the point's position: points within 0.001 of it are
// replaced. A full profile (64 points after that) and a NaN position leave
// the profile as it is.
WidthProfile width_points_set(const WidthProfile& profile, WidthPoint point);

// Moves point `index` to the given t, kept 0.0015 clear of its neighbours,
// and gives it the given factors. An index past the end, or a NaN t, keeps
// the point where it is (the factors still change in the latter case).
WidthProfile width_point_move(const WidthProfile& profile, std::size_t index, WidthPoint point);

// Removes point `index` (nothing past the end) and normalises.
WidthProfile width_points_delete(const WidthProfile& profile, std::size_t index);

// The named profile of code 1-5 as a new list; null for any other code.
WidthProfile width_profile_preset(std::uint8_t code);
// The code (1-5) of the named profile whose points equal these exactly.
std::optional<std::uint8_t> width_profile_preset_index(std::span<const WidthPoint> points);
std::optional<std::uint8_t> width_profile_preset_index(const WidthProfile& profile);

// `uniform`, `taper_both`, ...: trimmed, ASCII case and spaces or hyphens
// for underscores ignored ("Taper Both", "taper-both").
std::optional<std::uint8_t> width_profile_from_name(std::string_view name);
// The stored name of code 0-5; empty for any other code.
std::string_view width_profile_name(std::uint8_t code);

// The in-between profile of a shape tween; t is not clamped. Null sides are
// uniform.
WidthProfile width_profile_lerp(const WidthProfile& a, const WidthProfile& b, float t);

}  // namespace kestrova
