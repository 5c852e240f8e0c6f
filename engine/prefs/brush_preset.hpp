#pragma once
// A brush's complete settings as the preferences keep them: the saved
// brushes and the current settings of the two brush tools.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "geom/pressure_curve.hpp"

namespace kestrova {

class DocJsonWriter;
struct Content;

enum class BrushTipShape : std::uint8_t { round, square };

struct BrushPreset {
  std::string name;
  float size = 10;
  BrushTipShape shape = BrushTipShape::round;
  float angle = 0;
  float roundness = 100;
  float smoothing = 50;
  PressureCurve curve = pressure_curve_identity();
  bool pressure_size = true;
  bool pressure_opacity = false;
  float taper_start = 0;
  float taper_end = 0;
  float spacing = 0;
  float jitter = 0;
  float texture = 0;
  float scatter = 0;
  bool tilt_angle = false;
  bool tilt_width = false;
  friend bool operator==(const BrushPreset&, const BrushPreset&) = default;
};

inline constexpr std::size_t kBrushPresetMax = 200;
inline constexpr std::size_t kPresetListReadMax = 800;
inline constexpr unsigned kPresetNameSuffixMax = 210;

// The nine built-in brush ids, in list order.
std::span<const std::string_view> builtin_brush_ids();
// True when the name equals a built-in brush's id or display name (trimmed,
// case-blind).
bool builtin_brush_name(std::string_view name);

// Every field held to its range; never fails.
BrushPreset sanitize_brush(BrushPreset preset);

// Adds the preset (sanitised) to the saved list under a unique name and
// answers that name, or the refusal's text.
std::expected<std::string, std::string> check_brush_name(std::vector<BrushPreset>& list,
                                                         BrushPreset preset);

// The list rebuilt preset by preset through its file form and the name
// check: at most 800 looked at, refused ones dropped.
std::vector<BrushPreset> import_brush_presets(std::vector<BrushPreset> list);

// One preset from a parsed value (object or array form); the reader's
// message on failure. Not sanitised.
std::expected<BrushPreset, std::string> brush_preset_deserialize(const Content& value);

// The object with all seventeen keys.
void brush_preset_serialize(DocJsonWriter& w, const BrushPreset& preset);

// A lenient list: a value that is not an array gives none; at most 800
// elements looked at; unreadable or refused ones dropped.
std::vector<BrushPreset> read_brush_preset_list(Content value);

}  // namespace kestrova
