#pragma once
// Readers of what keyframes, instances and text fields run: the frame script
// (actions, a plug-in call or source text), simple actions tagged by `op`,
// and event handlers. Actions also arrive as command parameters, read from
// in-memory JSON values by the same rules.

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "base/json.hpp"
#include "doc/script.hpp"

namespace kestrova {

class Cursor;

// Null: none. An object of exactly one member naming the kind.
void doc_read_frame_script(Cursor& c, std::optional<FrameScript>& out);
// A list of actions, each an object tagged by `op` (or an array led by it).
std::vector<Action> doc_read_action(Cursor& c);
std::vector<EventHandler> doc_read_event_handlers(Cursor& c);

// The message of the first fault, without a position.
std::expected<Action, std::string> action_from_json(const Json& value);
std::expected<std::vector<Action>, std::string> action_list_from_json(const Json& value);

}  // namespace kestrova
