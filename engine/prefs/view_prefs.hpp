#pragma once
// Editor state kept from one run to the next: onion-skin options and the
// drawing aids (rulers, grid, guides, snapping).

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrova {

class Cursor;
class DocJsonWriter;

// Red, green, blue.
using Rgb8 = std::array<std::uint8_t, 3>;

struct OnionPrefs {
  std::uint32_t before = 2;
  std::uint32_t after = 2;
  bool all = false;
  bool tint = true;
  bool fade = true;
  bool outlines = false;
  bool keyframes_only = false;
  bool always_markers = false;
  std::optional<Rgb8> past;    // none: the theme's colour
  std::optional<Rgb8> future;  // none: the theme's colour
  friend bool operator==(const OnionPrefs&, const OnionPrefs&) = default;
};

enum class SnapAccuracy : std::uint8_t { close, normal, distant, always };

struct ViewAids {
  bool rulers = false;
  bool hide_edges = false;
  bool show_grid = false;
  bool show_guides = true;
  bool lock_guides = false;
  bool snap_grid = false;
  bool snap_guides = true;
  bool snap_pixels = false;
  SnapAccuracy grid_accuracy = SnapAccuracy::normal;
  SnapAccuracy guide_accuracy = SnapAccuracy::normal;
  friend bool operator==(const ViewAids&, const ViewAids&) = default;
};

inline constexpr std::uint32_t kOnionFramesMax = 999;

// The text of an accuracy, "close" .. "always".
std::string_view snap_accuracy_name(SnapAccuracy a);

// Strict readers: any fault is the reader's error and ends the read.
OnionPrefs onion_prefs_deserialize(Cursor& c);
ViewAids view_aids_deserialize(Cursor& c);
SnapAccuracy snap_accuracy_deserialize(Cursor& c);
std::optional<Rgb8> read_optional_rgb(Cursor& c);

void write_onion_prefs(DocJsonWriter& w, const OnionPrefs& onion);
void write_view_aids(DocJsonWriter& w, const ViewAids& aids);

}  // namespace kestrova
