#pragma once
// Engine commands run from the command line, with the command line's wording
// of their failures, and the command table as the listings show it.

#include <expected>
#include <filesystem>
#include <string_view>

#include "base/json.hpp"
#include "cli/cli_error.hpp"

namespace kestrova {

struct Engine;

// One command as its own undo step; a failure reads "{id}: {engine error}".
std::expected<Json, CliError> run_named_command(Engine& engine, std::string_view id,
                                                const Json& params);

// `file.save` to the path, with "confirm" only when `overwrite` is set (the
// --overwrite convention of the export subcommands). Without it, replacing
// another existing file fails with the engine's question and the hint to
// pass --overwrite.
std::expected<void, CliError> save_document_as(Engine& engine, const std::filesystem::path& path,
                                               bool overwrite = false);

// Every built-in command in table order, each as its listing object.
Json command_table_json();

}  // namespace kestrova
