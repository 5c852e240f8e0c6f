#include "engine/session/dispatcher.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>

#include "doc/equality.hpp"
#include "engine/services/access_policy.hpp"
#include "engine/session/after_command.hpp"
#include "engine/session/command_context.hpp"
#include "engine/session/command_log.hpp"
#include "engine/session/confirm_policy.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/frame_queries.hpp"
#include "engine/session/parent_edits.hpp"
#include "engine/session/part_cut.hpp"
#include "engine/session/session_access.hpp"
#include "engine/session/undo_steps.hpp"

namespace kestrova {
namespace {

bool confirmed(const Json& params) {
  if (!params.is_object()) return false;
  const auto it = params.find("confirm");
  return it != params.end() && it->is_boolean() && it->get<bool>();
}

bool innermost_is_group(const std::vector<EditStep>& edit_path) {
  return !edit_path.empty() && edit_path.back().kind != EditKind::SymbolStep;
}

// Which program runs is chosen only by the person at this machine: never by
// a saved command, a plug-in or a remote client (an installed policy).
CommandExpected<void> check_program_choice(const Json& params, bool nested) {
  if (!params.is_object() || !params.contains("ffmpeg")) return {};
  if (!nested && !installed_access_policy()) return {};
  return std::unexpected(CommandError::failed(
      "param 'ffmpeg' can only be given by a local caller: the video program is set in the "
      "preferences or by KESTROVA_FFMPEG"));
}

CommandExpected<void> check_access(const CommandSpec& spec, const Json& params, bool nested) {
  if (auto access = check_path_access(spec.paths, params); !access) return access;
  return check_program_choice(params, nested);
}

std::optional<Confirmation> ask(const Engine& engine, const CommandSpec& spec, const Json& params) {
  if (!spec.confirm) return std::nullopt;
  return spec.confirm(engine, params);
}

CommandOutcomeResult run_handler(Engine& engine, const CommandSpec& spec, const Json& params) {
  CommandContext run{engine, params};
  return spec.handler(run);
}

// The caller sees the result only; what else the handler said was for the
// dispatcher.
CommandResult result_of(CommandOutcomeResult outcome) {
  if (!outcome) return std::unexpected(std::move(outcome.error()));
  return std::move(outcome->result);
}

void commit_or_drop_capture(Engine& engine, bool succeeded) {
  std::optional<MotionKeyCapture> capture =
      std::exchange(engine.in_flight.motion_capture, std::nullopt);
  if (capture && succeeded) commit_after_command(engine, std::move(*capture));
}

}  // namespace

CommandExpected<void> check_group_editing(const std::vector<EditStep>& edit_path,
                                          const CommandSpec& spec) {
  if (!spec.mutates || !spec.timeline_edit || !innermost_is_group(edit_path)) return {};
  return std::unexpected(CommandError::failed(
      "a group has one layer and one frame: close it (Edit › Edit Document) to change the "
      "timeline, or convert it to a symbol (F8) to animate inside it"));
}

void keep_group_frame(Engine& engine) {
  if (engine.frame == 0 || !innermost_is_group(engine.edit_path)) return;
  engine.frame = 0;
  repair_view_state(engine);
}

CommandResult engine_run(Engine& engine, std::string_view id, const Json& params) {
  const std::optional<CommandSpec> spec = find_command(id);
  if (!spec) return std::unexpected(CommandError::unknown_command(std::string(id)));
  return run_command(engine, *spec, params);
}

CommandResult engine_run_nested(Engine& engine, std::string_view id, const Json& params) {
  const std::optional<CommandSpec> spec = find_command(id);
  if (!spec) return std::unexpected(CommandError::unknown_command(std::string(id)));
  return run_command_nested(engine, *spec, params);
}

CommandResult run_command(Engine& engine, const CommandSpec& spec, const Json& params) {
  const std::string_view id = spec.id;
  if (auto access = check_access(spec, params, false); !access) {
    return std::unexpected(std::move(access.error()));
  }
  if (const std::optional<Confirmation> confirm = ask(engine, spec, params);
      confirm && confirm->ask && !confirmed(params)) {
    return std::unexpected(CommandError::needs_confirm(
        confirm->question + " " + confirm->explanation + " (pass \"confirm\": true to proceed)"));
  }
  if (auto group = check_group_editing(engine.edit_path, spec); !group) {
    return std::unexpected(std::move(group.error()));
  }
  settle_part_cut(engine, spec, params);

  if (!spec.mutates) {
    CommandResult result = result_of(run_handler(engine, spec, params));
    settle_part_cut(engine, spec, params);
    keep_group_frame(engine);
    merge_floating(engine);
    return result;
  }

  // With a live part cut the step reaches back before the cut, so cut and
  // change undo together; a failure still only goes back to just now.
  const bool live = part_cut_live(engine);
  UndoStep step;
  std::optional<Document> after_cut;
  std::optional<UndoStep> restore_point;
  if (live) {
    auto [before, after] = part_cut_step(id, *engine.part_cut);
    step = std::move(before);
    after_cut = std::move(after);
    restore_point = undo_snapshot(engine, std::string(id));
  } else {
    step = undo_snapshot(engine, std::string(id));
  }

  clear_frame_display_cache(engine);
  engine.in_flight.motion_capture.reset();
  SavedParentState parent_state = save_parent_state(engine);

  CommandOutcomeResult outcome = run_handler(engine, spec, params);

  localize_parented_edits(engine);
  commit_or_drop_capture(engine, outcome.has_value());
  settle_parent_state(engine, std::move(parent_state));
  clear_frame_display_cache(engine);

  if (!outcome) {
    restore_snapshot(engine, restore_point ? std::move(*restore_point) : std::move(step));
    return std::unexpected(std::move(outcome.error()));
  }
  if (outcome->undo_label) step.label = std::move(*outcome->undo_label);

  const Document& compared = after_cut ? *after_cut : step.document;
  if (!document_equal(engine.document, compared)) {
    engine.state = draw_state_stamp();
    ++engine.revision;
    command_log_push(engine.command_log, command_log_entry(id, params));
    if (outcome->part_cut && !engine.pending_step) {
      store_part_cut(engine, std::move(step), live, std::move(*outcome->part_cut));
    } else {
      if (live) absorb_part_cut(engine);
      // An open interface step covers the change itself.
      if (!engine.pending_step) push_undo_step(engine, std::move(step));
    }
  }

  repair_view_state(engine);
  keep_group_frame(engine);
  merge_floating(engine);
  return std::move(outcome->result);
}

CommandResult run_command_nested(Engine& engine, const CommandSpec& spec, const Json& params) {
  if (auto access = check_access(spec, params, true); !access) {
    return std::unexpected(std::move(access.error()));
  }
  if (const std::optional<Confirmation> confirm = ask(engine, spec, params);
      confirm && confirm->ask) {
    return std::unexpected(
        CommandError::needs_confirm(confirm->question + " " + confirm->explanation));
  }
  if (!spec.mutates) return result_of(run_handler(engine, spec, params));
  if (auto group = check_group_editing(engine.edit_path, spec); !group) {
    return std::unexpected(std::move(group.error()));
  }

  UndoStep restore_point = undo_snapshot(engine, std::string());
  clear_frame_display_cache(engine);
  // Each command commits only its own capture.
  std::optional<MotionKeyCapture> outer_capture =
      std::exchange(engine.in_flight.motion_capture, std::nullopt);
  localize_parented_edits(engine);
  SavedParentState parent_state = save_parent_state(engine);

  // A nested run's own cut request and step name are the outer run's to
  // decide, so only its result counts.
  CommandResult result = result_of(run_handler(engine, spec, params));

  localize_parented_edits(engine);
  commit_or_drop_capture(engine, result.has_value());
  settle_parent_state(engine, std::move(parent_state));
  engine.in_flight.motion_capture = std::move(outer_capture);
  clear_frame_display_cache(engine);

  if (!result) {
    restore_snapshot(engine, std::move(restore_point));
    return result;
  }
  if (!document_equal(engine.document, restore_point.document)) engine.state = draw_state_stamp();
  repair_view_state(engine);
  return result;
}

}  // namespace kestrova
