#pragma once
// Effective filter parameters, filter reach, defaults of new filters, and
// blend mode names.
//
// A stored filter may hold anything a user, a file or a plug-in put there;
// every consumer reads it through filter_params, which applies the limits.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "doc/filter.hpp"

namespace kestrova {

inline constexpr std::size_t kMaxGradientFilterStops = 15;

// Stops a gradient filter falls back on when it has none that can be used.
inline constexpr std::array<GradientStop, 2> kGradientGlowDefaultStops{{
    {0.0f, {1, 1, 1, 0}},
    {1.0f, {0, 0, 0, 1}},
}};
inline constexpr std::array<GradientStop, 3> kGradientBevelDefaultStops{{
    {0.0f, {1, 1, 1, 1}},
    {0.5f, {0, 0, 0, 0}},
    {1.0f, {0, 0, 0, 1}},
}};
// The offset whose stop is made fully transparent.
inline constexpr float kGradientGlowAnchor = 0.0f;
inline constexpr float kGradientBevelAnchor = 0.5f;

// The filter of the same kind holding its effective parameters. Allocates
// only for the two gradient kinds (their new stop list).
Filter filter_params(const Filter& filter);

// Effective parameters of the enabled entries, in list order.
std::vector<Filter> enabled_filter_params(std::span<const FilterEntry> entries);

// How far the filter's effect can reach beyond the artwork's bounds, in the
// units of `distance` and the blur sizes; computed on the effective
// parameters, without allocating.
float filter_margin(const Filter& filter);

// 1 to 15 stops sorted by offset, with a stop of alpha 0 exactly at `anchor`
// (held to 0..1). `defaults` stand in for a list without a usable stop.
std::vector<GradientStop> normalize_gradient_stops(std::span<const GradientStop> stops,
                                                   float anchor,
                                                   std::span<const GradientStop> defaults);

// Names of the filter kinds, in kind order, as files and commands spell them.
inline constexpr std::array<std::string_view, 7> kFilterKindNames{
    "blur", "drop_shadow", "glow", "bevel", "gradient_glow", "gradient_bevel", "adjust_color",
};
// A new filter of the named kind with its defaults; the name must match
// exactly (lower case).
std::optional<Filter> default_filter(std::string_view name);

inline constexpr std::array<std::string_view, kBlendModeCount> kBlendModeNames{
    "normal",    "layer", "darken",   "multiply",   "lighten", "screen", "overlay",
    "hardlight", "add",   "subtract", "difference", "invert",  "alpha",  "erase",
};
constexpr std::string_view blend_mode_name(BlendMode mode) {
  return kBlendModeNames[static_cast<std::size_t>(mode) % kBlendModeNames.size()];
}
// Trimmed, ASCII letters lower-cased, spaces, hyphens and underscores
// removed, then matched exactly: "Hard Light" and "HARD_LIGHT" both give
// hardlight.
std::optional<BlendMode> parse_blend_mode(std::string_view text);

}  // namespace kestrova
