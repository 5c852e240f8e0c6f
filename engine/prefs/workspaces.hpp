#pragma once
// Dock workspaces as the preferences keep them: the current workspace's
// name, the live layout of each workspace worked in and the user's saved
// ones, with the three built-in layouts. The dock's records carry a Dock
// prefix: the document model already has a `Group`.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

class Cursor;
class DocJsonWriter;
struct Content;

enum class PanelId : std::uint8_t {
  properties,
  align,
  colour,
  library,
  movie_explorer,
  history,
  layer_depth,
  timeline,
  motion_editor,
  actions,
  output,
  swatches,
  tools,
};
inline constexpr std::size_t kPanelCount = 13;

enum class DockSide : std::uint8_t { left, right, top, bottom };

using Pair32 = std::array<float, 2>;

struct DockGroup {
  std::vector<PanelId> tabs;
  std::size_t active = 0;
  float share = 1;
  bool folded = false;
  friend bool operator==(const DockGroup&, const DockGroup&) = default;
};

struct DockZone {
  std::vector<DockGroup> groups;
  std::optional<float> size;
  bool collapsed = false;
  friend bool operator==(const DockZone&, const DockZone&) = default;
};

struct FloatFile {
  std::vector<PanelId> tabs;
  std::size_t active = 0;
  std::optional<Pair32> at;
  Pair32 size{160, 160};
  std::uint32_t id = 0;
  std::optional<PanelId> panel;
  friend bool operator==(const FloatFile&, const FloatFile&) = default;
};

struct DockHome {
  DockSide side = DockSide::right;
  std::optional<PanelId> near;
  bool floating = false;
  std::optional<PanelId> beside;
  bool bar = false;
  friend bool operator==(const DockHome&, const DockHome&) = default;
};

struct DockLayout {
  std::array<DockZone, 4> zones;  // in DockSide order
  std::vector<FloatFile> floating;
  std::map<PanelId, DockHome> homes;
  std::optional<DockSide> tools_bar;
  DockZone& zone(DockSide s) { return zones[static_cast<std::size_t>(s)]; }
  const DockZone& zone(DockSide s) const { return zones[static_cast<std::size_t>(s)]; }
  friend bool operator==(const DockLayout&, const DockLayout&) = default;
};

struct Workspaces {
  std::string current = "essentials";
  std::map<std::string, DockLayout> live;
  std::map<std::string, DockLayout> saved;
  friend bool operator==(const Workspaces&, const Workspaces&) = default;
};

inline constexpr std::size_t kSavedWorkspacesMax = 50;
inline constexpr std::size_t kWorkspaceNameMaxChars = 64;

std::string_view panel_id_name(PanelId p);
std::optional<PanelId> panel_id_from_name(std::string_view name);
std::string_view dock_side_name(DockSide s);
std::optional<DockSide> dock_side_from_name(std::string_view name);

struct PanelHomeDefault {
  DockSide side;
  std::optional<PanelId> near;  // never the panel itself
  Pair32 float_size;
};
const PanelHomeDefault& default_panel_home(PanelId p);

// Where a panel is in a layout.
struct PanelPlace {
  enum class Kind : std::uint8_t { docked, floating, tools_bar, absent };
  Kind kind = Kind::absent;
  DockSide side = DockSide::left;  // docked, tools_bar
  std::size_t index = 0;           // group (docked) or window (floating)
  std::size_t tab = 0;
};
PanelPlace find_panel_in_layout(const DockLayout& layout, PanelId panel);

// Each panel at most once, no empty group or window, valid tabs, shares in
// 0.05..20, sizes in range, unique non-zero window ids.
void normalise_layout(DockLayout& layout);

// "essentials", "animator" and "designer" (exact); none for any other name.
std::optional<DockLayout> builtin_workspace_layout(std::string_view name);

// The whole `workspaces` value: a value that is not an object or array, a
// `current` that is not text or a `live`/`saved` that is not an object is
// the reader's error; inside the maps, entries and elements that cannot be
// read are dropped. The maps are then pruned and every layout normalised.
Workspaces read_workspaces(Cursor& c);
// The pruning and repair on their own.
void settle_workspaces(Workspaces& w);

void write_workspaces(DocJsonWriter& w, const Workspaces& spaces);

}  // namespace kestrova
