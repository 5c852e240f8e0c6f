#pragma once
// Checks, repairs and one-line texts of the document's simple actions, their
// target paths and event handlers, and the document-side checks of frame
// scripts. Checks answer the first problem as a message (none when fine);
// repairs never fail: what can't be repaired is dropped.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doc/script.hpp"

namespace kestrova {

// ---- Instance names and target paths

// One step of a target path: the main timeline (first step only), one level
// up, or the child instance called `name`.
struct PathStep {
  enum class Kind : std::uint8_t { root, parent, child };
  Kind kind = Kind::child;
  std::string name;  // child only
  friend bool operator==(const PathStep&, const PathStep&) = default;
};

// At most 16 steps; empty names the timeline that owns the script or action.
using TargetPath = std::vector<PathStep>;

// 1-64 characters of ASCII letters, digits, `_` and `$`, not starting with a
// digit, and none of the path words (this, root, _root, parent, _parent).
bool is_valid_instance_name(std::string_view text);

// Trimmed, the text is empty or exactly "this".
bool is_self_path(std::string_view text);

// The steps of a dotted path such as "root.menu_mc" or "parent.hero_mc", or
// the message of the first problem.
std::expected<TargetPath, std::string> parse_target_path(std::string_view text);

// ---- Action lists

inline constexpr std::size_t kMaxActions = 256;
inline constexpr std::size_t kActionKindCount = 10;

// The default step of a kind key ("stop", "goto_and_play", ...; exact case),
// or none.
std::optional<Action> action_step_from_kind(std::string_view key);
// The key and menu label of a kind (the variant index); empty when unknown.
std::string_view action_kind_key(std::size_t kind);
std::string_view action_kind_label(std::size_t kind);

// 1-256 characters, no control character, not all white space: the rule for
// frame labels and scene names.
bool is_valid_label_text(std::string_view text);

std::optional<std::string> validate_action(const Action& action);
// More than 256 steps, or "action {i}: ..." for the first failing step.
std::optional<std::string> validate_action_list(const std::vector<Action>& list);

// The step brought into its limits, or none when it still fails its check.
std::optional<Action> normalize_action(Action action);

// Whether `normalize_action_list` would change the list: too many steps, a
// step that fails its check, or a set_property value outside its range.
bool action_list_needs_repair(const std::vector<Action>& list);

// Leaves a list in its limits untouched; otherwise rebuilds it from its first
// 256 steps, each repaired, dropping those that can't be.
void normalize_action_list(std::vector<Action>& list);
inline std::vector<Action> action_list_sanitized(std::vector<Action> list) {
  normalize_action_list(list);
  return list;
}

// "click", "press", "release", "over", "out"; trimmed, ASCII case ignored.
std::optional<InstanceEvent> handler_event_from_name(std::string_view text);

// Too many handlers, two for one event, or an action list that needs repair.
bool event_handlers_need_repair(const std::vector<EventHandler>& handlers);
// Keeps the first handler of each event (at most 16 handlers) and repairs
// each kept handler's actions.
void normalize_event_handlers(std::vector<EventHandler>& handlers);

// The trimmed path, or "this" for the own timeline.
std::string path_text(std::string_view path);
// "frame {n+1}" or the label in typographic quotes.
std::string frame_ref_text(const FrameRef& ref);
// One line for the Actions panel: "Go to frame 5 in “Intro” and play (hero_mc)".
std::string action_step_text(const Action& action);

// ---- Frame scripts

// The plug-in id and entry point rules; the message quotes the bad value.
std::optional<std::string> check_plugin_script(const PluginScript& script);
constexpr std::string_view default_plugin_entry() {
  return "main";
}

// "actionscript3", "actionscript1or2", "other"; trimmed, ASCII case ignored.
std::optional<ScriptLanguage> script_language_from_name(std::string_view text);

// Not blank, at most 1 MiB.
std::optional<std::string> check_source_text(std::string_view text);

// Line feeds, plus one for text after the last (carriage returns don't count).
std::size_t script_line_count(std::string_view text);

// An empty or invalid action list, blank or oversized source text, or a bad
// plug-in id or entry.
bool frame_script_has_problem(const FrameScript& script);

// Whether `keep_frame_script` would change or remove the script: a problem,
// or an action list outside its limits (a set_property value out of range).
bool frame_script_needs_repair(const FrameScript& script);

// Repairs an action list in place; answers whether the document keeps the
// script (an action list left empty, or a failing source or plug-in script,
// is removed).
bool keep_frame_script(FrameScript& script);

// The one-line status of a frame script. `source_runs` tells whether a source
// script's compiled form is a success; it is read for source scripts only.
std::string frame_script_status(const FrameScript& script, bool source_runs);

}  // namespace kestrova
