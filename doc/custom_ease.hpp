#pragma once
// Building and editing custom ease curves, plug-in (sampled) eases as
// stored, the names and ids that come with saved and plug-in eases, and the
// per-group eases of a classic tween.
//
// Every operation is pure: it answers a new list or record, or nothing when
// it refuses, and the list it was given stays exactly as it was. Refusals
// carry no message; the calling command words them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/easing.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

enum class TweenGroup : std::uint8_t;

// Longest flat point list a custom curve is read from.
inline constexpr std::size_t kMaxEaseFloatPoints = 65'536;
// Most samples a sampled ease keeps.
inline constexpr std::size_t kMaxEaseSamples = 1025;
// Most characters a saved or plug-in ease name, or an ease id, keeps.
inline constexpr std::size_t kMaxEaseNameChars = 64;

// The name a plug-in ease gets when its own name cleans to nothing.
inline constexpr std::string_view kDefaultPluginEaseName = "Plug-in ease";

// A Bézier path given flat, as absolute points (anchor, its outgoing handle,
// the next anchor's incoming handle, that anchor, ...), turned into a
// well-formed curve. None unless the count is 3n + 1 within 4..65,536.
std::optional<std::vector<EasePoint>> ease_points_from_floats(std::span<const Vec2> points);

struct EasePointAdded {
  std::vector<EasePoint> points;
  std::size_t index = 0;  // where the new point stands
};

// Splits the segment holding time x at the curve's point there, so the
// curve keeps its shape and gains a smooth anchor. None for x not finite or
// outside (0.0001, 0.9999), x within 0.0001 of an anchor, or a curve that
// already has 64 points (or fewer than 2).
std::optional<EasePointAdded> ease_points_add(std::span<const EasePoint> points, float x);

// The curve without inner anchor `index`; the neighbours' handles are only
// cut to their new segments. None for the first and last anchors and for an
// index past the end.
std::optional<std::vector<EasePoint>> ease_points_delete(std::span<const EasePoint> points,
                                                         std::size_t index);

// A sampled ease from its parts as a plug-in or a file gives them: at most
// 1025 values (resampled evenly when more), at least [0, 1], each within
// -10..10 (a value that is not finite takes its place on the straight line),
// first 0 and last 1; the name cleaned ("Plug-in ease" when nothing is
// left) and both ids cleaned. Never fails.
SampledEase plugin_ease_curve(std::string_view name, std::string_view plugin, std::string_view ease,
                              std::span<const float> values);

// A sampled ease as read from a file, made safe through plugin_ease_curve.
SampledEase plugin_ease_from_file(const SampledEase& read);

// Trimmed of Unicode white space, control characters dropped, at most 64
// characters, trimmed again; none when nothing is left.
std::optional<std::string> saved_ease_name_clean(std::string_view text);

// Only the ASCII letters, digits, '-', '.' and '_', at most 64 of them; may
// be empty. Ids are looked up in tables, never used as paths.
std::string ease_id_clean(std::string_view text);

// "position", "rotation", "scale", "color" or "colour", "filters": trimmed,
// ASCII case ignored; anything else is none.
std::optional<TweenGroup> tween_group_from_name(std::string_view text);

// Replaces the group's own ease (no ease: the group follows the tween's ease
// again), keeping the list ordered by group with one pair per group.
void tween_property_ease_set(std::vector<std::pair<TweenGroup, Easing>>& groups, TweenGroup group,
                             std::optional<Easing> ease);

}  // namespace kestrova
