#include "engine/format/action_writer.hpp"

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <variant>

#include "doc/action_checks.hpp"
#include "engine/format/doc_json_writer.hpp"
#include "engine/format/name_lists.hpp"

namespace kestrova {
namespace {

// "" and "this" (trimmed) both name the running timeline, which is what a
// missing key reads as.
void write_target(DocJsonWriter& w, const std::string& target) {
  if (!is_self_path(target)) w.field_string("target", target);
}

void write_frame_ref(DocJsonWriter& w, const FrameRef& frame) {
  w.key("frame");
  if (const auto* n = std::get_if<std::uint32_t>(&frame)) {
    w.u64(*n);
  } else {
    w.string(std::get<std::string>(frame));
  }
}

template <class Goto>
void write_goto(DocJsonWriter& w, const Goto& a) {
  write_target(w, a.target);
  write_frame_ref(w, a.frame);
  w.field_opt_string("scene", a.scene);
}

}  // namespace

void write_action(DocJsonWriter& w, const Action& action) {
  w.begin_object();
  w.field_string("op", kActionOpNames[action.index()]);
  std::visit(
      [&w](const auto& a) {
        using T = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<T, GotoAndPlayAction> ||
                      std::is_same_v<T, GotoAndStopAction>) {
          write_goto(w, a);
        } else if constexpr (std::is_same_v<T, TraceAction>) {
          w.field_string("message", a.message);
        } else if constexpr (std::is_same_v<T, SetPropertyAction>) {
          write_target(w, a.target);
          w.field_name("property", kSetPropertyNames, a.property);
          w.field_f64("value", a.value);
        } else if constexpr (std::is_same_v<T, NextSceneAction> ||
                             std::is_same_v<T, PrevSceneAction>) {
          // The op alone.
        } else {
          write_target(w, a.target);
        }
      },
      action);
  w.end_object();
}

void write_actions(DocJsonWriter& w, const std::vector<Action>& actions) {
  w.begin_array();
  for (const Action& a : actions)
    write_action(w, a);
  w.end_array();
}

void write_event_handler(DocJsonWriter& w, const EventHandler& handler) {
  w.begin_object();
  w.field_name("event", kInstanceEventNames, handler.event);
  w.key("actions");
  write_actions(w, handler.actions);
  w.end_object();
}

void write_frame_script(DocJsonWriter& w, const FrameScript& script) {
  w.begin_object();
  w.key(kFrameScriptNames[script.index()]);
  if (const auto* actions = std::get_if<std::vector<Action>>(&script)) {
    write_actions(w, *actions);
  } else if (const auto* plugin = std::get_if<PluginScript>(&script)) {
    w.begin_object();
    w.field_string("id", plugin->id);
    w.field_string("entry", plugin->entry);
    w.end_object();
  } else {
    const Shared<SourceScript>& held = std::get<Shared<SourceScript>>(script);
    static const SourceScript kEmpty;
    const SourceScript& source = held ? *held : kEmpty;
    w.begin_object();
    w.field_name("language", kScriptLanguageNames, source.language);
    w.field_string("text", source.text);
    w.end_object();
  }
  w.end_object();
}

}  // namespace kestrova
