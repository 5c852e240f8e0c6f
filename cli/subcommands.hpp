#pragma once
// The subcommands that create, describe and change documents through engine
// commands: new, info, commands, exec and run. Each prints its JSON on `out`
// (write failures ignored) and answers success or the CliError that stopped
// it; nothing is printed after a failure.

#include <expected>

#include "cli/cli_error.hpp"

namespace kestrova {

struct ExecArgs;
struct InfoArgs;
struct NewArgs;
struct RunArgs;
class TextSink;

// file.new with the given stage, then file.save to the output (never
// confirmed: an existing file comes back as the engine's question).
std::expected<void, CliError> run_new(const NewArgs& args, TextSink& out);

// The opened document's description.
std::expected<void, CliError> run_info(const InfoArgs& args, TextSink& out, TextSink& err);

// The built-in command table, without any session.
std::expected<void, CliError> run_commands(TextSink& out);

// One command with its JSON parameters; then --save.
std::expected<void, CliError> run_exec(const ExecArgs& args, TextSink& out, TextSink& err);

// A script: an array of {cmd, params} steps, each its own command, or a
// saved command file run by macro.run; then --save. A failing step ends the
// run before the save and before anything is printed; the steps before it
// stay done in the session.
std::expected<void, CliError> run_script(const RunArgs& args, TextSink& out, TextSink& err);

}  // namespace kestrova
