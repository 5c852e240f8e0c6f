#include "cli/named_command.hpp"

#include <nlohmann/json.hpp>
#include <utility>

#include "cli/session_ops.hpp"
#include "engine/command_ids.hpp"
#include "engine/session/command_registry.hpp"
#include "engine/session/dispatcher.hpp"

namespace kestrova {

std::expected<Json, CliError> run_named_command(Engine& engine, std::string_view id,
                                                const Json& params) {
  CommandResult result = engine_run(engine, id, params);
  if (!result)
    return std::unexpected(CliError::command_failed(id, command_error_text(result.error())));
  return std::move(*result);
}

std::expected<void, CliError> save_document_as(Engine& engine, const std::filesystem::path& path) {
  auto text = path_to_text(path);
  if (!text) return std::unexpected(std::move(text.error()));
  Json params = Json::object();
  params["path"] = std::move(*text);
  auto saved = run_named_command(engine, cmd::file_save, params);
  if (!saved) return std::unexpected(std::move(saved.error()));
  return {};
}

Json command_table_json() {
  Json table = Json::array();
  for (const CommandSpec& spec : build_command_table())
    table.push_back(command_json(spec));
  return table;
}

}  // namespace kestrova
