#pragma once
// Carries out the parsed subcommand: writes results to `out`, notes and
// warnings to `err`, and answers success or a CliError. It neither prints
// the error nor ends the process.

#include <expected>

#include "cli/args.hpp"
#include "cli/cli_error.hpp"
#include "cli/text_sink.hpp"

namespace kestrova {

std::expected<void, CliError> dispatch_command(Cli cli, TextSink& out, TextSink& err);

}  // namespace kestrova
