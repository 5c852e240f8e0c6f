#pragma once
// The file forms of what keyframes, instances and text fields run: simple
// actions tagged by `op` (the tag first, then the variant's fields), event
// handlers, and the frame script as a one-key object naming its kind.

#include <vector>

#include "doc/script.hpp"

namespace kestrova {

class DocJsonWriter;

// One `Action` object. A target that trims to "" or "this" is left out; any
// other is written as held, untrimmed.
void write_action(DocJsonWriter& w, const Action& action);
// The array of actions, `[]` when empty.
void write_actions(DocJsonWriter& w, const std::vector<Action>& actions);
// {"event": ..., "actions": [...]}; `actions` always, also when empty.
void write_event_handler(DocJsonWriter& w, const EventHandler& handler);
// {"actions": [...]}, {"plugin": {"id", "entry"}} or {"source": {"language", "text"}}.
void write_frame_script(DocJsonWriter& w, const FrameScript& script);

}  // namespace kestrova
