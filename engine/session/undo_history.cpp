#include "engine/session/undo_history.hpp"

#include <cstdio>
#include <utility>

#include "base/saturate.hpp"
#include "engine/session/size_estimate.hpp"

namespace kestrova {
namespace {

std::uint64_t log_bytes(const UndoStep& step) {
  if (!step.commands) return 0;
  std::uint64_t bytes = 0;
  for (const CommandLogEntry& entry : *step.commands)
    bytes = saturating_add(bytes, entry.bytes);
  return bytes;
}

// Drops the oldest steps while `over` holds, always keeping the newest.
template <class Over>
void trim(UndoHistory& history, Over over) {
  while (history.undo.size() > 1 && over()) {
    history.undo_bytes = saturating_sub(history.undo_bytes, history.undo.front().size);
    history.undo.pop_front();
    history.freed_steps = saturating_add<std::uint64_t>(history.freed_steps, 1);
  }
}

// The present snapshot stands for the same change as the step it swaps with,
// so undo and redo name that change however often they alternate.
void take_over(UndoStep& present, const UndoStep& step) {
  present.size = document_size_estimate(present.document, step.document);
  present.label = step.label;
  present.commands = step.commands;
}

}  // namespace

void history_push(UndoHistory& history, UndoStep step, const Document& current) {
  step.size = saturating_add(document_size_estimate(step.document, current), log_bytes(step));
  history.undo_bytes = saturating_add(history.undo_bytes, step.size);
  history.undo.push_back(std::move(step));
  history.redo.clear();
  history.redo_bytes = 0;
  trim(history, [&] {
    return history.undo_bytes > history.budget_bytes || history.undo.size() > history.max_steps;
  });
}

std::optional<UndoStep> history_pop_undo(UndoHistory& history, UndoStep present) {
  if (history.undo.empty()) return std::nullopt;
  UndoStep step = std::move(history.undo.back());
  history.undo.pop_back();
  history.undo_bytes = saturating_sub(history.undo_bytes, step.size);
  take_over(present, step);
  history.redo_bytes = saturating_add(history.redo_bytes, present.size);
  history.redo.push_back(std::move(present));
  return step;
}

std::optional<UndoStep> history_pop_redo(UndoHistory& history, UndoStep present) {
  if (history.redo.empty()) return std::nullopt;
  UndoStep step = std::move(history.redo.back());
  history.redo.pop_back();
  history.redo_bytes = saturating_sub(history.redo_bytes, step.size);
  take_over(present, step);
  history.undo_bytes = saturating_add(history.undo_bytes, present.size);
  history.undo.push_back(std::move(present));
  trim(history, [&] {
    return saturating_add(history.undo_bytes, history.redo_bytes) > history.budget_bytes ||
           history.undo.size() > history.max_steps;
  });
  return step;
}

std::uint64_t history_total_bytes(const UndoHistory& history) {
  return saturating_add(history.undo_bytes, history.redo_bytes);
}

std::vector<HistoryRow> history_rows(const UndoHistory& history) {
  std::vector<HistoryRow> rows;
  rows.reserve(history.undo.size() + history.redo.size());
  for (const UndoStep& step : history.undo)
    rows.push_back({&step.label, &step.commands, false});
  for (auto it = history.redo.rbegin(); it != history.redo.rend(); ++it)
    rows.push_back({&it->label, &it->commands, true});
  return rows;
}

std::string history_status_text(const UndoHistory& history) {
  const double mb = static_cast<double>(history_total_bytes(history)) / 1048576.0;
  char size[32];
  std::snprintf(size, sizeof size, "%.1f", mb);
  return "undo " + std::to_string(history.undo.size()) + " \u00b7 " + size + " MB";
}

}  // namespace kestrova
