#include "engine/session/undo_steps.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>

#include "doc/equality.hpp"
#include "engine/session/command_log.hpp"
#include "engine/session/frame_queries.hpp"
#include "engine/session/part_cut.hpp"
#include "engine/session/session_access.hpp"
#include "engine/session/undo_history.hpp"

namespace kestrova {
namespace {

bool same_selection(const Selection& a, const Selection& b) {
  return a.entries == b.entries;
}

// Undo and redo differ only in the pop and the words.
CommandResult step_back_or_forth(Engine& engine, bool undo) {
  end_undo_step(engine);
  revert_part_cut(engine);
  command_log_reset(engine.command_log);
  UndoStep present = undo_snapshot(engine, std::string());
  std::optional<UndoStep> popped = undo ? history_pop_undo(engine.history, std::move(present))
                                        : history_pop_redo(engine.history, std::move(present));
  if (!popped)
    return std::unexpected(CommandError::failed(undo ? "nothing to undo" : "nothing to redo"));
  std::string label = popped->label;
  restore_snapshot(engine, std::move(*popped));
  ++engine.revision;
  repair_view_state(engine);
  Json answer = Json::object();
  answer[undo ? "undo" : "redo"] = std::move(label);
  return answer;
}

}  // namespace

UndoStep undo_snapshot(const Engine& engine, std::string label) {
  UndoStep step;
  step.label = std::move(label);
  step.document = clone_document(engine.document);
  step.edit_path = engine.edit_path;
  step.selection = engine.selection;
  step.floating = engine.floating;
  step.state = engine.state;
  step.scene = engine.scene;
  step.layer = engine.layer;
  step.frame = engine.frame;
  return step;
}

void restore_snapshot(Engine& engine, UndoStep step) {
  engine.document = std::move(step.document);
  engine.state = step.state;
  engine.scene = step.scene;
  engine.edit_path = std::move(step.edit_path);
  engine.frame = step.frame;
  engine.layer = step.layer;
  engine.selection = std::move(step.selection);
  engine.floating = std::move(step.floating);
  clear_frame_display_cache(engine);
}

void push_undo_step(Engine& engine, UndoStep step) {
  if (document_equal(engine.document, step.document)) {
    command_log_reset(engine.command_log);
    return;
  }
  CommandLog log = std::exchange(engine.command_log, CommandLog{});
  if (!log.overflowed && !log.entries.empty()) {
    step.commands = Shared<std::vector<CommandLogEntry>>::make(std::move(log.entries));
  }
  history_push(engine.history, std::move(step), engine.document);
}

void begin_undo_step(Engine& engine, std::string label) {
  if (engine.pending_step) return;
  engine.pending_step_log_len = engine.command_log.entries.size();
  if (part_cut_live(engine)) {
    auto [step, after] = part_cut_step(label, *engine.part_cut);
    engine.pending_step = std::move(step);
    engine.pending_step_base = std::move(after);
    return;
  }
  engine.pending_step = undo_snapshot(engine, std::move(label));
}

void end_undo_step(Engine& engine) {
  std::optional<Document> base = std::exchange(engine.pending_step_base, std::nullopt);
  std::optional<UndoStep> step = std::exchange(engine.pending_step, std::nullopt);
  if (!step) return;
  if (base) {
    if (document_equal(engine.document, *base)) {
      // Nothing changed since the cut: the cut stays tentative.
      if (engine.part_cut) engine.state = engine.part_cut->state;
      return;
    }
    absorb_part_cut(engine);
  }
  push_undo_step(engine, std::move(*step));
}

void cancel_undo_step(Engine& engine) {
  if (engine.pending_step_base) engine.part_cut.reset();
  if (!engine.pending_step) return;
  const UndoStep& open = *engine.pending_step;
  if (document_equal(engine.document, open.document) &&
      same_selection(engine.selection, open.selection)) {
    return;
  }
  CommandLog& log = engine.command_log;
  if (!log.overflowed && log.entries.size() > engine.pending_step_log_len) {
    log.entries.resize(engine.pending_step_log_len);
    log.bytes = 0;
    for (const CommandLogEntry& entry : log.entries)
      log.bytes += entry.bytes;
  }
  // The step stays open, so restore from a copy of it; floating shapes are
  // not part of a cancelled direct edit.
  std::optional<FloatingShapes> floating = std::move(engine.floating);
  restore_snapshot(engine, open);
  engine.floating = std::move(floating);
  ++engine.revision;
  repair_view_state(engine);
}

CommandResult engine_undo(Engine& engine) {
  return step_back_or_forth(engine, true);
}

CommandResult engine_redo(Engine& engine) {
  return step_back_or_forth(engine, false);
}

CommandResult undo_to_depth(Engine& engine, std::uint64_t depth) {
  std::uint64_t count = 0;
  while (engine.history.undo.size() > depth) {
    CommandResult moved = engine_undo(engine);
    if (!moved) return moved;
    ++count;
  }
  while (engine.history.undo.size() < depth && !engine.history.redo.empty()) {
    CommandResult moved = engine_redo(engine);
    if (!moved) return moved;
    ++count;
  }
  Json answer = Json::object();
  answer["steps"] = count;
  answer["position"] = static_cast<std::uint64_t>(engine.history.undo.size());
  return answer;
}

}  // namespace kestrova
