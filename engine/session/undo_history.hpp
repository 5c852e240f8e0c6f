#pragma once
// The undo history's own accounting: steps enter through history_push and
// move between the two lists only through the pops; the oldest steps are
// dropped to keep the history within its byte budget and step cap. What
// becomes a step, and restoring one, is the session's business.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/session/engine.hpp"

namespace kestrova {

// Sizes the step against `current` (the live document the command produced)
// plus its command list's bytes, appends it as the newest undo step, clears
// the redo list and trims the oldest steps. The newest step is never dropped.
void history_push(UndoHistory& history, UndoStep step, const Document& current);

// The newest undo step, or none (then `present` is dropped). On success
// `present`, the state before the undo, takes the step's label and command
// list and becomes the newest redo step; nothing is trimmed.
std::optional<UndoStep> history_pop_undo(UndoHistory& history, UndoStep present);

// The same for redo; `present` becomes the newest undo step and the history
// is trimmed against the undo and redo totals together.
std::optional<UndoStep> history_pop_redo(UndoHistory& history, UndoStep present);

// ---- Read-outs for the History panel and the status line

inline std::uint64_t history_undo_steps(const UndoHistory& history) {
  return history.undo.size();
}
// Undo and redo bytes together.
std::uint64_t history_total_bytes(const UndoHistory& history);

// One row of the History panel: undo steps oldest first, then redo steps in
// the order redo would bring them back.
struct HistoryRow {
  const std::string* label = nullptr;
  const Shared<std::vector<CommandLogEntry>>* commands = nullptr;  // null list: not replayable
  bool undone = false;
};
std::vector<HistoryRow> history_rows(const UndoHistory& history);

// "undo {steps} · {size} MB" with the size in units of 1,048,576 bytes, one
// decimal.
std::string history_status_text(const UndoHistory& history);

}  // namespace kestrova
