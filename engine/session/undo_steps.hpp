#pragma once
// Whole-session undo steps: taking and restoring snapshots, pushing a step,
// the step the studio opens around direct edits, undo, redo and the History
// panel's jump.

#include <cstdint>
#include <string>

#include "base/command_error.hpp"
#include "base/json.hpp"
#include "engine/session/engine.hpp"

namespace kestrova {

// A snapshot of the present state: the document (sharing every record), the
// state stamp, scene, edit path, frame, layer, selection and floating
// shapes; size 0 and no command log.
UndoStep undo_snapshot(const Engine& engine, std::string label);

// Makes the step's state the present one and empties the display-list slot.
// Leaves `revision` to the caller.
void restore_snapshot(Engine& engine, UndoStep step);

// Pushes the step with the command log attached, unless the document is
// still equal to the step's; the log is reset either way.
void push_undo_step(Engine& engine, UndoStep step);

// The step the studio opens around a direct edit. Steps do not nest: a
// second begin does nothing and the first label wins.
void begin_undo_step(Engine& engine, std::string label);
void end_undo_step(Engine& engine);
// Puts the document back as it was when the step opened; the step stays
// open for `end_undo_step`, which then finds nothing to push.
void cancel_undo_step(Engine& engine);

// {"undo": label} / {"redo": label}; "nothing to undo" / "nothing to redo".
CommandResult engine_undo(Engine& engine);
CommandResult engine_redo(Engine& engine);

// Undoes or redoes until the undo list holds `depth` steps (or the redo
// list runs out): {"steps": moved, "position": undo steps now}. The first
// error is answered; steps already moved stay moved.
CommandResult undo_to_depth(Engine& engine, std::uint64_t depth);

}  // namespace kestrova
