#include "engine/prefs/shortcut_rows.hpp"

#include <algorithm>
#include <array>

namespace kestrova {
namespace {

constexpr std::string_view kSeparator = " \u203A ";

constexpr std::array<std::string_view, kToolCount> kToolIds{
    "tool.selection",
    "tool.subselection",
    "tool.free_transform",
    "tool.warp",
    "tool.gradient_transform",
    "tool.width",
    "tool.bone",
    "tool.bind",
    "tool.pen",
    "tool.text",
    "tool.pencil",
    "tool.brush",
    "tool.paint_brush",
    "tool.eraser",
    "tool.rectangle",
    "tool.oval",
    "tool.polystar",
    "tool.line",
    "tool.paint_bucket",
    "tool.ink_bottle",
    "tool.eyedropper",
    "tool.camera",
    "tool.hand",
    "tool.zoom",
};
constexpr std::array<std::string_view, kToolCount> kToolNames{
    "Selection",  "Subselection", "Free Transform", "Asset Warp",   "Gradient Transform",
    "Width",      "Bone",         "Bind",           "Pen",          "Text",
    "Pencil",     "Brush",        "Paint Brush",    "Eraser",       "Rectangle",
    "Oval",       "PolyStar",     "Line",           "Paint Bucket", "Ink Bottle",
    "Eyedropper", "Camera",       "Hand",           "Zoom",
};

std::string shown(std::string_view english, const UiTextLookup* lookup) {
  return lookup ? lookup->text(english) : std::string(english);
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += kSeparator;
    out += p;
  }
  return out;
}

struct Label {
  const UiTextLookup* lookup;
  std::string operator()(const CommandRow& r) const {
    std::vector<std::string> parts;
    if (r.menu_path) {
      std::string_view path = *r.menu_path;
      for (std::size_t start = 0;;) {
        const std::size_t slash = path.find('/', start);
        parts.push_back(shown(path.substr(start, slash - start), lookup));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
      }
    }
    parts.push_back(lookup ? lookup->keyed(r.id, r.title) : r.title);
    return joined(parts);
  }
  std::string operator()(const ToolRow& r) const {
    return joined({shown("Tool", lookup), shown(tool_display_name(r.tool), lookup)});
  }
  std::string operator()(const ViewActionRow& r) const {
    return joined({shown("View", lookup), shown(r.title, lookup)});
  }
  std::string operator()(const PluginCommandRow& r) const {
    return joined({shown("Commands", lookup), shown("Plug-ins", lookup), r.name});
  }
};

// The first key in force of the action, or none.
std::optional<std::string> first_key(const KeymapInForce& keymap, std::string_view id) {
  for (std::size_t i = 0; i < keymap.entries.size(); ++i) {
    if (keymap.entries[i].id != id) continue;
    if (keymap.keys[i].empty()) return std::nullopt;
    return keymap.keys[i].front();
  }
  return std::nullopt;
}

std::optional<std::string> row_key(const ShortcutRow& row, const KeymapInForce& keymap) {
  if (const auto* c = std::get_if<CommandRow>(&row)) return first_key(keymap, c->id);
  if (const auto* t = std::get_if<ToolRow>(&row)) return first_key(keymap, tool_action_id(t->tool));
  if (const auto* v = std::get_if<ViewActionRow>(&row)) return v->key_text;
  return std::nullopt;
}

}  // namespace

std::string_view tool_action_id(std::size_t tool) {
  return tool < kToolCount ? kToolIds[tool] : std::string_view();
}

std::string_view tool_display_name(std::size_t tool) {
  return tool < kToolCount ? kToolNames[tool] : std::string_view();
}

std::vector<KeymapEntry> saved_command_actions(std::span<const std::string> names) {
  std::vector<KeymapEntry> out;
  out.reserve(names.size());
  for (const std::string& name : names)
    out.push_back({{}, "macro:" + name, name, "Commands"});
  return out;
}

std::string titled_item_label(const ShortcutRow& row, const UiTextLookup* lookup) {
  return std::visit(Label{lookup}, row);
}

std::vector<RowMatch> shortcut_search_filter(std::span<const ShortcutRow> rows,
                                             const KeymapInForce& keymap, std::string_view query,
                                             const SearchMatcher& match, const UiTextLookup* lookup,
                                             bool english) {
  std::vector<RowMatch> out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string key = row_key(rows[i], keymap).value_or(std::string());
    std::optional<int> best = match(titled_item_label(rows[i], lookup) + " " + key, query);
    if (!english) {
      const std::optional<int> plain =
          match(titled_item_label(rows[i], nullptr) + " " + key, query);
      if (plain && (!best || *plain > *best)) best = plain;
    }
    if (best) out.push_back({i, *best});
  }
  return out;
}

}  // namespace kestrova
