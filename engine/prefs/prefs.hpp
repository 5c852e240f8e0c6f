#pragma once
// The studio's preferences record, as `prefs.json` holds it: 36 fields in
// their fixed order, each with its default.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doc/publish.hpp"
#include "engine/commands/preset_names.hpp"
#include "engine/prefs/brush_preset.hpp"
#include "engine/prefs/keymap.hpp"
#include "engine/prefs/view_prefs.hpp"
#include "engine/prefs/workspaces.hpp"
#include "engine/services/recent_files.hpp"

namespace kestrova {

// `Bundled`, or `System` with an installed family's name.
struct FontChoice {
  std::optional<std::string> system;
  bool bundled() const { return !system; }
  friend bool operator==(const FontChoice&, const FontChoice&) = default;
};

enum class BaseTheme : std::uint8_t { Graphite, HighContrast, Light };
enum class RenderMode : std::uint8_t { Auto, Immediate, Background };
enum class StageRenderer : std::uint8_t { Gpu, Cpu };
enum class WindowBackend : std::uint8_t { Auto, Vulkan, Dx12, Metal, OpenGl };

// The enumerations' names as the file spells them, in enumeration order.
inline constexpr std::array<std::string_view, 3> kThemeNames{"Graphite", "HighContrast", "Light"};
inline constexpr std::array<std::string_view, 3> kRenderModeNames{"Auto", "Immediate",
                                                                  "Background"};
inline constexpr std::array<std::string_view, 2> kStageNames{"Gpu", "Cpu"};
inline constexpr std::array<std::string_view, 5> kBackendNames{"Auto", "Vulkan", "Dx12", "Metal",
                                                               "OpenGl"};

using PublishPresets = std::map<std::string, PublishProfile>;

struct Prefs {
  std::string language = "auto";
  FontChoice ui_font;
  FontChoice data_font;
  BaseTheme theme = BaseTheme::Graphite;
  std::optional<std::string> theme_file;
  std::optional<bool> theme_follows_system;
  float ui_scale = 1.0f;
  RenderMode render_mode = RenderMode::Auto;
  StageRenderer stage = StageRenderer::Gpu;
  WindowBackend window_backend = WindowBackend::Auto;
  bool native_dialogs = true;
  float timeline_start_gap = 5.0f;
  bool timeline_short_rows = false;
  float timeline_layer_w = 252.0f;
  bool timeline_parenting = false;
  ShortcutMap shortcuts;
  bool autosave = true;
  std::uint32_t autosave_secs = 60;
  std::uint32_t autosave_edits = 25;
  OnionPrefs onion;
  PublishPresets publish_presets;
  std::vector<RecentFile> recent;
  bool start_screen = true;
  std::vector<BrushPreset> brushes;
  std::optional<BrushPreset> brush_tool;
  std::optional<BrushPreset> paint_brush_tool;
  std::vector<FilterPreset> filter_presets;
  std::vector<std::string> filter_presets_hidden;
  bool test_movie_window = true;
  std::optional<std::array<float, 2>> test_movie_pos;
  Workspaces workspaces;
  ViewAids aids;
  float sound_volume = 1.0f;
  bool sound_muted = false;
  bool audio_scrubbing = true;
  bool desktop_offered = false;

  // Every field compared (publish profiles by publish_profile_equal).
  friend bool operator==(const Prefs& a, const Prefs& b);
};

inline constexpr std::size_t kPrefsFieldCount = 36;

Prefs prefs_default();

// A working copy of a publish profile, its texts its own.
inline PublishProfile clone_publish_settings(const PublishProfile& profile) {
  return profile;
}

}  // namespace kestrova
