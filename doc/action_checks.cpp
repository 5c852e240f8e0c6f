#include "doc/action_checks.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <type_traits>
#include <utility>

#include "base/text_clean.hpp"
#include "base/utf8.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kMaxPathChars = 256;
constexpr std::size_t kMaxPathSteps = 16;
constexpr std::size_t kMaxInstanceNameChars = 64;
constexpr std::uint32_t kMaxFrameIndex = 100000;
constexpr std::size_t kMaxLabelChars = 256;
constexpr std::size_t kMaxTraceChars = 1000;
constexpr std::size_t kMaxEventHandlers = 16;
constexpr std::size_t kMaxPluginIdChars = 64;
constexpr std::size_t kMaxEntryChars = 32;
constexpr std::size_t kMaxSourceBytes = 1048576;

struct KindInfo {
  std::string_view key;
  std::string_view label;
};

// In variant order.
constexpr std::array<KindInfo, kActionKindCount> kKinds = {{
    {"stop", "Stop"},
    {"play", "Play"},
    {"goto_and_play", "Go to and play"},
    {"goto_and_stop", "Go to and stop"},
    {"next_frame", "Next frame"},
    {"prev_frame", "Previous frame"},
    {"next_scene", "Next scene"},
    {"prev_scene", "Previous scene"},
    {"trace", "Trace"},
    {"set_property", "Set property"},
}};

struct PropertyInfo {
  std::string_view label;
  double lowest;
  double highest;
};

PropertyInfo property_info(ActionProperty p) {
  switch (p) {
    case ActionProperty::y:
      return {"Y", -1000000, 1000000};
    case ActionProperty::alpha:
      return {"Alpha", 0, 1};
    case ActionProperty::visible:
      return {"Visible", 0, 1};
    case ActionProperty::rotation:
      return {"Rotation", -36000, 36000};
    case ActionProperty::scale_x:
      return {"Scale X", -1000, 1000};
    case ActionProperty::scale_y:
      return {"Scale Y", -1000, 1000};
    case ActionProperty::x:
      break;
  }
  return {"X", -1000000, 1000000};
}

bool is_ascii_letter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_ascii_digit(char32_t c) {
  return c >= '0' && c <= '9';
}

bool is_path_word(std::string_view text) {
  return text == "this" || text == "root" || text == "_root" || text == "parent" ||
         text == "_parent";
}

// `text` as a double-quoted literal, so blanks and control characters in a
// refused value stay visible in the message.
std::string quoted_literal(std::string_view text) {
  std::string out = "\"";
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = utf8_decode(text, pos);
    switch (c) {
      case U'"':
        out += "\\\"";
        continue;
      case U'\\':
        out += "\\\\";
        continue;
      case U'\n':
        out += "\\n";
        continue;
      case U'\t':
        out += "\\t";
        continue;
      case U'\r':
        out += "\\r";
        continue;
      case U'\0':
        out += "\\0";
        continue;
      default:
        break;
    }
    if (!is_control_char(c)) {
      utf8_append(out, c);
      continue;
    }
    char hex[8];
    const auto end = std::to_chars(hex, hex + sizeof hex, static_cast<std::uint32_t>(c), 16).ptr;
    out += "\\u{";
    out.append(hex, end);
    out += '}';
  }
  out += '"';
  return out;
}

// Shortest digits that read back as `v`, never in exponent form.
std::string plain_number(double v) {
  // A double written out in full needs at most about 330 characters.
  char buf[400];
  const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed).ptr;
  return std::string(buf, end);
}

std::optional<std::string> goto_problem(const FrameRef& frame,
                                        const std::optional<std::string>& scene) {
  if (const auto* index = std::get_if<std::uint32_t>(&frame); index && *index > kMaxFrameIndex) {
    return "frame " + std::to_string(*index) + " is past the last frame (100000)";
  }
  if (const auto* label = std::get_if<std::string>(&frame); label && !is_valid_label_text(*label))
    return std::string("a frame label must be 1-256 printable characters");
  if (scene && !is_valid_label_text(*scene))
    return std::string("a scene name must be 1-256 printable characters");
  return std::nullopt;
}

void cut_to_chars(std::string& text, std::size_t max_chars) {
  text.resize(utf8_prefix_bytes(text, max_chars));
}

bool set_property_in_range(const Action& action) {
  const auto* set = std::get_if<SetPropertyAction>(&action);
  if (!set) return true;
  const PropertyInfo info = property_info(set->property);
  return set->value >= info.lowest && set->value <= info.highest;
}

bool is_blank(std::string_view text) {
  return trim_unicode_space(text).empty();
}

std::string target_suffix(std::string_view target) {
  if (is_self_path(target)) return {};
  return " (" + path_text(target) + ")";
}

std::string scene_suffix(const std::optional<std::string>& scene) {
  if (!scene) return {};
  return " in \u201C" + *scene + "\u201D";
}

std::string_view language_label(ScriptLanguage language) {
  switch (language) {
    case ScriptLanguage::actionscript1or2:
      return "ActionScript 1.0 & 2.0";
    case ScriptLanguage::other:
      return "Other language";
    case ScriptLanguage::actionscript3:
      break;
  }
  return "ActionScript 3.0";
}

std::string_view source_text(const Shared<SourceScript>& source) {
  return source ? std::string_view(source->text) : std::string_view();
}

}  // namespace

// ---- Instance names and target paths

bool is_valid_instance_name(std::string_view text) {
  // ASCII only, so bytes are characters.
  if (text.empty() || text.size() > kMaxInstanceNameChars) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = static_cast<unsigned char>(text[i]);
    const bool ok = is_ascii_letter(c) || c == '_' || c == '$' || (i > 0 && is_ascii_digit(c));
    if (!ok) return false;
  }
  return !is_path_word(text);
}

bool is_self_path(std::string_view text) {
  const std::string_view p = trim_unicode_space(text);
  return p.empty() || p == "this";
}

std::expected<TargetPath, std::string> parse_target_path(std::string_view text) {
  const std::string_view p = trim_unicode_space(text);
  if (utf8_count(p) > kMaxPathChars)
    return std::unexpected(std::string("the target path is longer than 256 characters"));
  TargetPath path;
  if (p.empty()) return path;
  const std::string quoted_p = "'" + std::string(p) + "'";
  std::size_t start = 0;
  for (std::size_t i = 0;; ++i) {
    const std::size_t dot = p.find('.', start);
    const std::string_view piece =
        trim_unicode_space(p.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (piece.empty()) return std::unexpected("the target " + quoted_p + " has an empty step");
    if (i == 0 && piece == "this") {
      // "this.a" names the same instance as "a".
    } else if (i == 0 && (piece == "root" || piece == "_root")) {
      path.push_back({PathStep::Kind::root, {}});
    } else if (piece == "parent" || piece == "_parent") {
      path.push_back({PathStep::Kind::parent, {}});
    } else if (is_valid_instance_name(piece)) {
      path.push_back({PathStep::Kind::child, std::string(piece)});
    } else {
      return std::unexpected("'" + std::string(piece) + "' in the target " + quoted_p +
                             " is not an instance name");
    }
    if (path.size() > kMaxPathSteps)
      return std::unexpected("the target " + quoted_p + " is deeper than 16 steps");
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return path;
}

// ---- Action lists

std::optional<Action> action_step_from_kind(std::string_view key) {
  if (key == "stop") return StopAction{};
  if (key == "play") return PlayAction{};
  if (key == "goto_and_play") return GotoAndPlayAction{};
  if (key == "goto_and_stop") return GotoAndStopAction{};
  if (key == "next_frame") return NextFrameAction{};
  if (key == "prev_frame") return PrevFrameAction{};
  if (key == "next_scene") return NextSceneAction{};
  if (key == "prev_scene") return PrevSceneAction{};
  if (key == "trace") return TraceAction{};
  if (key == "set_property") return SetPropertyAction{{}, ActionProperty::alpha, 1.0};
  return std::nullopt;
}

std::string_view action_kind_key(std::size_t kind) {
  return kind < kKinds.size() ? kKinds[kind].key : std::string_view();
}

std::string_view action_kind_label(std::size_t kind) {
  return kind < kKinds.size() ? kKinds[kind].label : std::string_view();
}

bool is_valid_label_text(std::string_view text) {
  std::size_t count = 0;
  bool printable = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = utf8_decode(text, pos);
    if (++count > kMaxLabelChars || is_control_char(c)) return false;
    if (!is_unicode_space(c)) printable = true;
  }
  return printable;
}

std::optional<std::string> validate_action(const Action& action) {
  return std::visit(
      [](const auto& a) -> std::optional<std::string> {
        using A = std::decay_t<decltype(a)>;
        if constexpr (requires { a.target; }) {
          if (auto path = parse_target_path(a.target); !path) return std::move(path.error());
        }
        if constexpr (requires { a.frame; }) {
          return goto_problem(a.frame, a.scene);
        } else if constexpr (std::is_same_v<A, TraceAction>) {
          if (utf8_count(a.message) > kMaxTraceChars)
            return std::string("a trace message is at most 1000 characters");
        } else if constexpr (std::is_same_v<A, SetPropertyAction>) {
          if (!std::isfinite(a.value)) return std::string("the value must be a finite number");
        }
        return std::nullopt;
      },
      action);
}

std::optional<std::string> validate_action_list(const std::vector<Action>& list) {
  if (list.size() > kMaxActions) return std::string("at most 256 actions in one list");
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (auto message = validate_action(list[i]))
      return "action " + std::to_string(i + 1) + ": " + *message;
  }
  return std::nullopt;
}

std::optional<Action> normalize_action(Action action) {
  std::visit(
      [](auto& a) {
        using A = std::decay_t<decltype(a)>;
        if constexpr (requires { a.frame; }) {
          if (auto* index = std::get_if<std::uint32_t>(&a.frame))
            *index = std::min(*index, kMaxFrameIndex);
          else
            cut_to_chars(std::get<std::string>(a.frame), kMaxLabelChars);
          if (a.scene) {
            cut_to_chars(*a.scene, kMaxLabelChars);
            if (is_blank(*a.scene)) a.scene.reset();
          }
        } else if constexpr (std::is_same_v<A, TraceAction>) {
          cut_to_chars(a.message, kMaxTraceChars);
        } else if constexpr (std::is_same_v<A, SetPropertyAction>) {
          const PropertyInfo info = property_info(a.property);
          const double v = std::isfinite(a.value) ? a.value : 0.0;
          a.value = std::clamp(v, info.lowest, info.highest);
        }
      },
      action);
  if (validate_action(action)) return std::nullopt;
  return action;
}

bool action_list_needs_repair(const std::vector<Action>& list) {
  if (list.size() > kMaxActions) return true;
  return std::ranges::any_of(list, [](const Action& a) {
    return !set_property_in_range(a) || validate_action(a).has_value();
  });
}

void normalize_action_list(std::vector<Action>& list) {
  if (!action_list_needs_repair(list)) return;
  std::vector<Action> kept;
  const std::size_t n = std::min(list.size(), kMaxActions);
  kept.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (auto a = normalize_action(std::move(list[i]))) kept.push_back(std::move(*a));
  }
  list = std::move(kept);
}

std::optional<InstanceEvent> handler_event_from_name(std::string_view text) {
  const std::string key = ascii_lower(trim_unicode_space(text));
  if (key == "click") return InstanceEvent::click;
  if (key == "press") return InstanceEvent::press;
  if (key == "release") return InstanceEvent::release;
  if (key == "over") return InstanceEvent::over;
  if (key == "out") return InstanceEvent::out;
  return std::nullopt;
}

bool event_handlers_need_repair(const std::vector<EventHandler>& handlers) {
  if (handlers.size() > kMaxEventHandlers) return true;
  std::array<bool, 256> seen{};
  for (const EventHandler& h : handlers) {
    bool& s = seen[static_cast<std::uint8_t>(h.event)];
    if (s || action_list_needs_repair(h.actions)) return true;
    s = true;
  }
  return false;
}

void normalize_event_handlers(std::vector<EventHandler>& handlers) {
  std::array<bool, 256> seen{};
  std::vector<EventHandler> kept;
  for (EventHandler& h : handlers) {
    if (kept.size() == kMaxEventHandlers) break;
    bool& s = seen[static_cast<std::uint8_t>(h.event)];
    if (s) continue;
    s = true;
    normalize_action_list(h.actions);
    kept.push_back(std::move(h));
  }
  handlers = std::move(kept);
}

std::string path_text(std::string_view path) {
  const std::string_view p = trim_unicode_space(path);
  if (p.empty() || p == "this") return "this";
  return std::string(p);
}

std::string frame_ref_text(const FrameRef& ref) {
  if (const auto* index = std::get_if<std::uint32_t>(&ref))
    return "frame " + std::to_string(std::uint64_t{*index} + 1);
  return "\u201C" + std::get<std::string>(ref) + "\u201D";
}

std::string action_step_text(const Action& action) {
  return std::visit(
      [](const auto& a) -> std::string {
        using A = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<A, StopAction>) {
          return "Stop" + target_suffix(a.target);
        } else if constexpr (std::is_same_v<A, PlayAction>) {
          return "Play" + target_suffix(a.target);
        } else if constexpr (std::is_same_v<A, GotoAndPlayAction>) {
          return "Go to " + frame_ref_text(a.frame) + scene_suffix(a.scene) + " and play" +
                 target_suffix(a.target);
        } else if constexpr (std::is_same_v<A, GotoAndStopAction>) {
          return "Go to " + frame_ref_text(a.frame) + scene_suffix(a.scene) + " and stop" +
                 target_suffix(a.target);
        } else if constexpr (std::is_same_v<A, NextFrameAction>) {
          return "Next frame" + target_suffix(a.target);
        } else if constexpr (std::is_same_v<A, PrevFrameAction>) {
          return "Previous frame" + target_suffix(a.target);
        } else if constexpr (std::is_same_v<A, NextSceneAction>) {
          return "Next scene";
        } else if constexpr (std::is_same_v<A, PrevSceneAction>) {
          return "Previous scene";
        } else if constexpr (std::is_same_v<A, TraceAction>) {
          return "Trace \u201C" + a.message + "\u201D";
        } else {
          static_assert(std::is_same_v<A, SetPropertyAction>);
          return "Set " + std::string(property_info(a.property).label) + " to " +
                 plain_number(a.value) + target_suffix(a.target);
        }
      },
      action);
}

// ---- Frame scripts

std::optional<std::string> check_plugin_script(const PluginScript& script) {
  const auto id_char = [](char ch) {
    const char32_t c = static_cast<unsigned char>(ch);
    return is_ascii_letter(c) || is_ascii_digit(c) || c == '.' || c == '_' || c == '-';
  };
  const auto entry_char = [](char ch) {
    const char32_t c = static_cast<unsigned char>(ch);
    return is_ascii_letter(c) || is_ascii_digit(c) || c == '_';
  };
  // Only ASCII passes, so byte counts are character counts.
  const std::string& id = script.id;
  if (id.empty() || id.size() > kMaxPluginIdChars || !std::ranges::all_of(id, id_char))
    return "invalid plug-in id " + quoted_literal(id) + ": 1-64 characters from A-Z a-z 0-9 . _ -";
  const std::string& entry = script.entry;
  if (entry.empty() || entry.size() > kMaxEntryChars || !std::ranges::all_of(entry, entry_char)) {
    return "invalid entry point " + quoted_literal(entry) + ": 1-32 characters from A-Z a-z 0-9 _";
  }
  return std::nullopt;
}

std::optional<ScriptLanguage> script_language_from_name(std::string_view text) {
  const std::string key = ascii_lower(trim_unicode_space(text));
  if (key == "actionscript3") return ScriptLanguage::actionscript3;
  if (key == "actionscript1or2") return ScriptLanguage::actionscript1or2;
  if (key == "other") return ScriptLanguage::other;
  return std::nullopt;
}

std::optional<std::string> check_source_text(std::string_view text) {
  if (is_blank(text)) return std::string("a script needs some text");
  if (text.size() > kMaxSourceBytes) return std::string("a script is at most 1024 KiB");
  return std::nullopt;
}

std::size_t script_line_count(std::string_view text) {
  const auto feeds = static_cast<std::size_t>(std::ranges::count(text, '\n'));
  return feeds + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

bool frame_script_has_problem(const FrameScript& script) {
  if (const auto* actions = std::get_if<std::vector<Action>>(&script))
    return actions->empty() || validate_action_list(*actions).has_value();
  if (const auto* plugin = std::get_if<PluginScript>(&script))
    return check_plugin_script(*plugin).has_value();
  return check_source_text(source_text(std::get<Shared<SourceScript>>(script))).has_value();
}

bool frame_script_needs_repair(const FrameScript& script) {
  if (const auto* actions = std::get_if<std::vector<Action>>(&script))
    return actions->empty() || action_list_needs_repair(*actions);
  return frame_script_has_problem(script);
}

bool keep_frame_script(FrameScript& script) {
  if (auto* actions = std::get_if<std::vector<Action>>(&script)) {
    normalize_action_list(*actions);
    return !actions->empty();
  }
  return !frame_script_has_problem(script);
}

std::string frame_script_status(const FrameScript& script, bool source_runs) {
  if (const auto* actions = std::get_if<std::vector<Action>>(&script)) {
    std::string out;
    for (std::size_t i = 0; i < actions->size(); ++i) {
      if (i > 0) out += "; ";
      out += action_step_text((*actions)[i]);
    }
    return out;
  }
  if (const auto* plugin = std::get_if<PluginScript>(&script))
    return "Frame script " + plugin->id + " \u00B7 " + plugin->entry;
  const Shared<SourceScript>& source = std::get<Shared<SourceScript>>(script);
  const ScriptLanguage language = source ? source->language : ScriptLanguage::actionscript3;
  const std::size_t lines = script_line_count(source_text(source));
  return "Script in " + std::string(language_label(language)) + " (" + std::to_string(lines) +
         (lines == 1 ? " line), " : " lines), ") + (source_runs ? "runs" : "kept, not run");
}

}  // namespace kestrova
