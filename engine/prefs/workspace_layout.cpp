#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "engine/prefs/workspaces.hpp"

namespace kestrova {
namespace {

constexpr std::array<std::string_view, kPanelCount> kPanelNames{
    "properties", "align",         "colour",  "library", "movie_explorer", "history", "layer_depth",
    "timeline",   "motion_editor", "actions", "output",  "swatches",       "tools",
};
constexpr std::array<std::string_view, 4> kSideNames{"left", "right", "top", "bottom"};

using P = PanelId;
using S = DockSide;
const std::array<PanelHomeDefault, kPanelCount> kHomeDefaults{{
    {S::right, P::align, {320, 460}},       // properties
    {S::right, std::nullopt, {300, 140}},   // align
    {S::right, P::align, {320, 460}},       // colour
    {S::right, std::nullopt, {320, 460}},   // library
    {S::right, P::library, {320, 460}},     // movie_explorer
    {S::right, std::nullopt, {320, 460}},   // history
    {S::right, P::library, {440, 260}},     // layer_depth
    {S::bottom, std::nullopt, {900, 320}},  // timeline
    {S::bottom, P::timeline, {900, 320}},   // motion_editor
    {S::right, std::nullopt, {460, 520}},   // actions
    {S::bottom, P::timeline, {520, 300}},   // output
    {S::right, P::colour, {300, 300}},      // swatches
    {S::left, std::nullopt, {160, 520}},    // tools
}};

constexpr std::size_t kNoTab = std::numeric_limits<std::size_t>::max();

std::size_t tab_of(const std::vector<PanelId>& tabs, PanelId p) {
  const auto it = std::find(tabs.begin(), tabs.end(), p);
  return it == tabs.end() ? kNoTab : static_cast<std::size_t>(it - tabs.begin());
}

// Keeps the tabs not seen yet, marking them seen.
void keep_unseen(std::vector<PanelId>& tabs, std::array<bool, kPanelCount>& seen) {
  std::erase_if(tabs, [&](PanelId p) {
    const auto i = static_cast<std::size_t>(p);
    if (seen[i]) return true;
    seen[i] = true;
    return false;
  });
}

float clamp_window_side(float v) {
  return std::isfinite(v) ? std::clamp(v, 160.0f, 4000.0f) : 160.0f;
}

void normalise_zone(DockZone& zone, std::array<bool, kPanelCount>& seen) {
  if (zone.size) {
    if (std::isfinite(*zone.size)) {
      zone.size = std::clamp(*zone.size, 80.0f, 4000.0f);
    } else {
      zone.size.reset();
    }
  }
  for (DockGroup& g : zone.groups) {
    keep_unseen(g.tabs, seen);
    if (g.active >= g.tabs.size()) g.active = 0;
    if (!(std::isfinite(g.share) && g.share > 0)) g.share = 1;
    g.share = std::clamp(g.share, 0.05f, 20.0f);
  }
  std::erase_if(zone.groups, [](const DockGroup& g) { return g.tabs.empty(); });
}

void normalise_window(FloatFile& f, std::array<bool, kPanelCount>& seen) {
  keep_unseen(f.tabs, seen);
  if (f.active >= f.tabs.size()) f.active = 0;
  f.panel = f.tabs.empty() ? std::nullopt : std::optional<PanelId>(f.tabs.front());
  if (f.at && !(std::isfinite((*f.at)[0]) && std::isfinite((*f.at)[1]) &&
                std::fabs((*f.at)[0]) < 1e6f && std::fabs((*f.at)[1]) < 1e6f)) {
    f.at.reset();
  }
  f.size = {clamp_window_side(f.size[0]), clamp_window_side(f.size[1])};
}

void renumber_windows(std::vector<FloatFile>& windows) {
  std::uint32_t top = 0;
  for (const FloatFile& f : windows)
    top = std::max(top, f.id);
  std::set<std::uint32_t> used;
  for (FloatFile& f : windows) {
    if (f.id == 0 || used.contains(f.id)) {
      if (top < std::numeric_limits<std::uint32_t>::max()) ++top;
      f.id = top;
    }
    used.insert(f.id);
  }
}

DockGroup group(std::initializer_list<PanelId> tabs, float share) {
  return DockGroup{std::vector<PanelId>(tabs), 0, share, false};
}

// A panel shown nowhere gets its default home.
void fill_homes(DockLayout& layout) {
  for (std::size_t i = 0; i < kPanelCount; ++i) {
    const auto p = static_cast<PanelId>(i);
    if (find_panel_in_layout(layout, p).kind != PanelPlace::Kind::absent) continue;
    const PanelHomeDefault& d = kHomeDefaults[i];
    layout.homes[p] = DockHome{d.side, d.near, p == P::actions, std::nullopt, p == P::tools};
  }
}

}  // namespace

std::string_view panel_id_name(PanelId p) {
  return kPanelNames[static_cast<std::size_t>(p) % kPanelCount];
}

std::optional<PanelId> panel_id_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kPanelCount; ++i) {
    if (kPanelNames[i] == name) return static_cast<PanelId>(i);
  }
  return std::nullopt;
}

std::string_view dock_side_name(DockSide s) {
  return kSideNames[static_cast<std::size_t>(s) & 3];
}

std::optional<DockSide> dock_side_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kSideNames.size(); ++i) {
    if (kSideNames[i] == name) return static_cast<DockSide>(i);
  }
  return std::nullopt;
}

const PanelHomeDefault& default_panel_home(PanelId p) {
  return kHomeDefaults[static_cast<std::size_t>(p) % kPanelCount];
}

PanelPlace find_panel_in_layout(const DockLayout& layout, PanelId panel) {
  if (panel == P::tools && layout.tools_bar) {
    return {PanelPlace::Kind::tools_bar, *layout.tools_bar, 0, 0};
  }
  for (std::size_t z = 0; z < 4; ++z) {
    const auto& groups = layout.zones[z].groups;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      const std::size_t t = tab_of(groups[g].tabs, panel);
      if (t != kNoTab) return {PanelPlace::Kind::docked, static_cast<DockSide>(z), g, t};
    }
  }
  for (std::size_t w = 0; w < layout.floating.size(); ++w) {
    const std::size_t t = tab_of(layout.floating[w].tabs, panel);
    if (t != kNoTab) return {PanelPlace::Kind::floating, DockSide::left, w, t};
  }
  return {};
}

void normalise_layout(DockLayout& layout) {
  std::array<bool, kPanelCount> seen{};
  if (layout.tools_bar) seen[static_cast<std::size_t>(P::tools)] = true;
  for (DockZone& zone : layout.zones)
    normalise_zone(zone, seen);
  for (FloatFile& f : layout.floating)
    normalise_window(f, seen);
  std::erase_if(layout.floating, [](const FloatFile& f) { return f.tabs.empty(); });
  renumber_windows(layout.floating);
}

std::optional<DockLayout> builtin_workspace_layout(std::string_view name) {
  DockLayout l;
  auto& right = l.zone(S::right);
  auto& bottom = l.zone(S::bottom);
  if (name == "essentials") {
    right.groups = {group({P::properties}, 5.8f), group({P::align}, 1.9f),
                    group({P::library, P::movie_explorer}, 3.2f), group({P::history}, 1.4f)};
    bottom.groups = {group({P::timeline, P::motion_editor}, 1.0f)};
  } else if (name == "animator") {
    right.groups = {group({P::properties, P::align}, 5.0f),
                    group({P::library, P::movie_explorer}, 4.0f)};
    right.size = 280.0f;
    bottom.groups = {group({P::timeline, P::motion_editor}, 3.0f),
                     group({P::output, P::history}, 1.0f)};
    bottom.size = 440.0f;
  } else if (name == "designer") {
    right.groups = {group({P::properties}, 6.0f), group({P::colour, P::swatches, P::align}, 2.6f),
                    group({P::library, P::movie_explorer, P::history}, 3.6f)};
    right.size = 400.0f;
    bottom.groups = {group({P::timeline, P::motion_editor}, 1.0f)};
    bottom.size = 200.0f;
  } else {
    return std::nullopt;
  }
  l.tools_bar = S::left;
  fill_homes(l);
  return l;
}

}  // namespace kestrova
