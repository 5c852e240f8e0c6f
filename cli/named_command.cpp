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

std::expected<void, CliError> save_document_as(Engine& engine, const std::filesystem::path& path,
                                               bool overwrite) {
  auto text = path_to_text(path);
  if (!text) return std::unexpected(std::move(text.error()));
  Json params = Json::object();
  params["path"] = std::move(*text);
  if (overwrite) params["confirm"] = true;
  CommandResult saved = engine_run(engine, cmd::file_save, params);
  if (saved) return {};
  const CommandError& error = saved.error();
  if (error.kind() != CommandError::Kind::NeedsConfirm) {
    return std::unexpected(CliError::command_failed(cmd::file_save, command_error_text(error)));
  }
  // The engine's hint names its own parameter, which no option sets; the
  // command line's answer to the question is --overwrite.
  std::string_view question = error.payload();
  constexpr std::string_view kEngineHint = " (pass \"confirm\": true to proceed)";
  if (question.ends_with(kEngineHint)) question.remove_suffix(kEngineHint.size());
  return std::unexpected(CliError::command_failed(
      cmd::file_save, std::string(question) + " (pass --overwrite to replace it)"));
}

Json command_table_json() {
  Json table = Json::array();
  for (const CommandSpec& spec : build_command_table())
    table.push_back(command_json(spec));
  return table;
}

}  // namespace kestrova
