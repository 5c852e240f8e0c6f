#pragma once
// What a keyframe runs when the playhead enters it, and the simple actions
// that frame scripts, button events and text fields carry.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/shared.hpp"

namespace kestrova {

// A 0-based frame number or a frame label.
using FrameRef = std::variant<std::uint32_t, std::string>;

// Properties a set_property action may set, in stored order.
enum class ActionProperty : std::uint8_t { x, y, alpha, visible, rotation, scale_x, scale_y };

struct StopAction {
  std::string target;
  friend bool operator==(const StopAction&, const StopAction&) = default;
};
struct PlayAction {
  std::string target;
  friend bool operator==(const PlayAction&, const PlayAction&) = default;
};
struct GotoAndPlayAction {
  std::string target;
  FrameRef frame;
  std::optional<std::string> scene;
  friend bool operator==(const GotoAndPlayAction&, const GotoAndPlayAction&) = default;
};
struct GotoAndStopAction {
  std::string target;
  FrameRef frame;
  std::optional<std::string> scene;
  friend bool operator==(const GotoAndStopAction&, const GotoAndStopAction&) = default;
};
struct NextFrameAction {
  std::string target;
  friend bool operator==(const NextFrameAction&, const NextFrameAction&) = default;
};
struct PrevFrameAction {
  std::string target;
  friend bool operator==(const PrevFrameAction&, const PrevFrameAction&) = default;
};
struct NextSceneAction {
  friend bool operator==(const NextSceneAction&, const NextSceneAction&) = default;
};
struct PrevSceneAction {
  friend bool operator==(const PrevSceneAction&, const PrevSceneAction&) = default;
};
struct TraceAction {
  std::string message;
  friend bool operator==(const TraceAction&, const TraceAction&) = default;
};
struct SetPropertyAction {
  std::string target;
  ActionProperty property = ActionProperty::x;
  double value = 0;
  friend bool operator==(const SetPropertyAction&, const SetPropertyAction&) = default;
};

// The ten actions in stored order; the variant index is the op.
using Action =
    std::variant<StopAction, PlayAction, GotoAndPlayAction, GotoAndStopAction, NextFrameAction,
                 PrevFrameAction, NextSceneAction, PrevSceneAction, TraceAction, SetPropertyAction>;

enum class InstanceEvent : std::uint8_t { click, press, release, over, out };

struct EventHandler {
  InstanceEvent event = InstanceEvent::click;
  std::vector<Action> actions;
  friend bool operator==(const EventHandler&, const EventHandler&) = default;
};

struct PluginScript {
  std::string id;
  std::string entry = "main";
  friend bool operator==(const PluginScript&, const PluginScript&) = default;
};

enum class ScriptLanguage : std::uint8_t { actionscript3 = 0, actionscript1or2 = 1, other = 2 };

// Script text kept with the document. Its compiled form is built once on
// first use by the script runtime, which keeps it beside the shared record.
struct SourceScript {
  ScriptLanguage language = ScriptLanguage::actionscript3;
  std::string text;
};

// Exactly one of: a list of actions, a plug-in call, or shared source text.
using FrameScript = std::variant<std::vector<Action>, PluginScript, Shared<SourceScript>>;

}  // namespace kestrova
