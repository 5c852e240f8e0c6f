#pragma once
// Command parameter readers: each looks one member of the parameter map up,
// checks its JSON kind and range and answers the typed value, or the
// "param '{name}' must be {what}" error. A member that is missing or null, or
// a map that is no object, means "not given" to the optional readers.
//
// Integer readers take only numbers written without fraction or exponent
// that are not negative (3.0 and -1 are refused even though they would fit).
// Real-number readers take every number kind, test the 64-bit value and hand
// out the nearest 32-bit float.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/command_error.hpp"
#include "base/json.hpp"
#include "doc/color.hpp"
#include "doc/stroke.hpp"

namespace kestrova {

// Real numbers beyond this magnitude are refused.
inline constexpr double kMaxParamMagnitude = 10'000'000;
// Longest id list a command takes.
inline constexpr std::size_t kMaxParamIds = 100'000;

// The `BadParam` error "param '{name}' must be {what}".
CommandError param_must_be(std::string_view name, std::string_view what);

CommandExpected<std::optional<float>> param_f32(const Json& params, std::string_view name);
CommandExpected<float> require_f32(const Json& params, std::string_view name);
CommandExpected<std::optional<std::uint32_t>> param_u32(const Json& params, std::string_view name);
CommandExpected<std::optional<std::uint64_t>> param_index(const Json& params,
                                                          std::string_view name);
// Borrowed from the map: valid while the map lives unchanged.
CommandExpected<std::optional<std::string_view>> param_string(const Json& params,
                                                              std::string_view name);
CommandExpected<std::string_view> require_string(const Json& params, std::string_view name);
CommandExpected<std::optional<bool>> param_bool(const Json& params, std::string_view name);
// "#rrggbb" or "#rrggbbaa", the "#" optional, blanks around ignored.
CommandExpected<std::optional<Rgba>> param_color(const Json& params, std::string_view name);
// Ids in the given order, duplicates kept; an empty array is given, not absent.
CommandExpected<std::optional<std::vector<std::uint64_t>>> param_id_list(const Json& params,
                                                                         std::string_view name);

// A preset name or a list of width points. Not given: none. Given: the
// normalised profile, whose null handle means uniform width.
CommandExpected<std::optional<WidthProfile>> param_width_profile(const Json& params,
                                                                 std::string_view name);

// The stroke style that the members `cap`, `join`, `miter`, `style`, `dash`,
// `dash_offset` and `dot_spacing` make of `base`; none when the map gives
// none of them. `width` is the stroke's width, which sizes the default dots
// and dashes.
CommandExpected<std::optional<StrokeStyle>> param_stroke_style(const Json& params,
                                                               const StrokeStyle& base,
                                                               float width);

// The stage's onion-skin settings as the frame render request sees them.
enum class OnionMarkerMode : std::uint8_t {
  Follow = 0,    // markers: frames before and after the playhead
  Anchored = 1,  // markers: two fixed frames
};

struct OnionSkinSettings {
  bool on = false;
  bool edit_multiple = false;
  OnionMarkerMode marker_mode = OnionMarkerMode::Follow;
  std::uint32_t marker_first = 0;   // frames before, or the first anchored frame
  std::uint32_t marker_second = 0;  // frames after, or the second anchored frame
  bool tint = false;
  bool fade = false;
  bool outlines = false;
  bool keyframes_only = false;
  Rgba before_color;
  Rgba after_color;
};

// A fixed-keyed 64-bit hash of every field in declaration order: the same in
// every run, and different whenever any setting changes.
std::uint64_t render_cache_key(const OnionSkinSettings& settings);

// The field `find.replace` searches: "text" 0 ... "bitmap" 11; exact match.
std::optional<std::uint8_t> find_kind_from_name(std::string_view name);
// The bitmap tracer's corner threshold: "many" 0, "normal" 1, "few" 2; exact.
std::optional<std::uint8_t> trace_corner_mode_from_name(std::string_view name);

}  // namespace kestrova
