#pragma once
// One run of kestrova-cli, from the argument list to the exit status:
// launch-profile refusal, the --screenshot hand-off, parsing, the
// dispatcher, and the report of whatever went wrong.
//
// Status: 0 success (help and version included), 1 a command failed, 2 a
// usage error; a --screenshot run ends with the studio's own status.

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "cli/text_sink.hpp"

namespace kestrova {

// `args` are the arguments after the program's own name. Never ends the
// process.
int cli_run(std::span<const std::string> args, TextSink& out, TextSink& err);

// As above, with the folder searched for the studio program given (the
// program's own folder in the form above; tests point it elsewhere).
int cli_run(std::span<const std::string> args, TextSink& out, TextSink& err,
            const std::optional<std::filesystem::path>& studio_folder);

}  // namespace kestrova
