#pragma once
// The rows of the Keyboard Shortcuts editor: their labels, the bindable
// actions of saved commands, and the search over labels and keys. The
// interface text lookup and the search matcher belong to the studio, so
// they come in as callbacks.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/prefs/keymap.hpp"

namespace kestrova {

inline constexpr std::size_t kToolCount = 24;

struct CommandRow {
  std::string id;
  std::string title;
  std::optional<std::string> menu_path;  // items separated by "/"
};
struct ToolRow {
  std::size_t tool = 0;  // 0 .. 23
};
struct ViewActionRow {
  std::string title;
  std::string key_text;
};
struct PluginCommandRow {
  std::string name;
};
using ShortcutRow = std::variant<CommandRow, ToolRow, ViewActionRow, PluginCommandRow>;

std::string_view tool_action_id(std::size_t tool);
std::string_view tool_display_name(std::size_t tool);

// The key table's entries of saved commands: id "macro:" + name, the name
// as title, group "Commands", no default keys.
std::vector<KeymapEntry> saved_command_actions(std::span<const std::string> names);

// The interface's text lookup: plain texts, and texts keyed by a command id.
struct UiTextLookup {
  std::function<std::string(std::string_view)> text;
  std::function<std::string(std::string_view id, std::string_view english)> keyed;
};

// The row's parts joined by " › ", translated when `lookup` is given.
std::string titled_item_label(const ShortcutRow& row, const UiTextLookup* lookup);

// Answers whether the text matches the query, and how well.
using SearchMatcher =
    std::function<std::optional<int>(std::string_view text, std::string_view query)>;

struct RowMatch {
  std::size_t row;
  int score;
};
// The rows whose label and first key match the query, in row order, with
// the better of the translated and (when not English) the English score.
std::vector<RowMatch> shortcut_search_filter(std::span<const ShortcutRow> rows,
                                             const KeymapInForce& keymap, std::string_view query,
                                             const SearchMatcher& match, const UiTextLookup* lookup,
                                             bool english);

}  // namespace kestrova
