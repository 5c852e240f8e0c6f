#pragma once
// Options that belong to the studio window, looked for in the raw arguments
// before anything is parsed: the launch-profile options are refused, and a
// --screenshot run is handed to the studio program beside kestrova-cli.

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "cli/cli_error.hpp"

namespace kestrova {

// The first argument that is --launch-profile or --profile-root, alone or
// joined to a value by "="; arguments that are not UTF-8 are passed over.
std::optional<std::string> refuse_launch_profile(std::span<const std::string> args);

// True when an argument is exactly --screenshot (wherever it stands).
bool wants_screenshot(std::span<const std::string> args);

// The folder that holds the running program, if it can be found.
std::optional<std::filesystem::path> own_program_folder();

// Runs `kestrova` from `folder` with exactly `args` (no shell, no PATH
// search), inheriting the standard streams, environment and current folder,
// and waits for it with no time limit. Its exit status is returned
// unchanged; a program ended by a signal gives 128 + the signal number.
// Without a folder, or with nothing named `kestrova` in it:
// DesktopAppMissing; when it cannot be started: CouldNotStart.
std::expected<int, CliError> forward_screenshot(std::span<const std::string> args,
                                                const std::optional<std::filesystem::path>& folder);

}  // namespace kestrova
