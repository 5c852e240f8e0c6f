#pragma once
// The command catalogue: every record of the registry's table, grouped in the
// runs the table is assembled from, and the families' own list functions.

#include <string_view>
#include <vector>

#include "engine/session/command_registry.hpp"

namespace kestrova {

// The table's pieces in assembly order, plus the ids whose handler is still
// the shared "not available yet" refusal.
struct CatalogueBuild {
  std::vector<CommandSpec> first_group;
  std::vector<CommandSpec> templates;
  std::vector<std::vector<CommandSpec>> later_runs;
  std::vector<std::string_view> pending;
};

// Each call builds fresh lists; only the text help texts are shared.
CatalogueBuild build_catalogue();

// Ids still answered by the shared refusal, in the order the runs are
// written (the template records after the first group).
std::vector<std::string_view> pending_command_ids();

// What a command whose family is not built yet answers:
// "'{id}' is not available yet".
CommandResult pending_command_answer(std::string_view id);

// The families' lists, each in its own order.
std::vector<CommandSpec> template_command_table();
std::vector<CommandSpec> recent_command_table();
std::vector<CommandSpec> ease_command_table();
std::vector<CommandSpec> multi_command_table();
std::vector<CommandSpec> library_command_table();
std::vector<CommandSpec> raw_command_table();
std::vector<CommandSpec> rawsub_command_table();
std::vector<CommandSpec> brush_command_table();
std::vector<CommandSpec> filter_command_table();
std::vector<CommandSpec> paint_command_table();
std::vector<CommandSpec> swatch_command_table();
std::vector<CommandSpec> data_command_table();
std::vector<CommandSpec> text_command_table();
std::vector<CommandSpec> shape_command_table();
std::vector<CommandSpec> plugin_command_table();
std::vector<CommandSpec> sound_command_table();
std::vector<CommandSpec> macro_command_table();

// The runs of each catalogue file, appended in table order.
void append_documents_runs(CatalogueBuild& build);
void append_timeline_runs(CatalogueBuild& build);
void append_drawing_runs(CatalogueBuild& build);
void append_paths_runs(CatalogueBuild& build);
void append_paint_runs(CatalogueBuild& build);
void append_media_runs(CatalogueBuild& build);

}  // namespace kestrova
