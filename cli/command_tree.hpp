#pragma once
// kestrova-cli's command tree: the root, the seventeen subcommands in their
// fixed order with their help texts, and every argument record's options.
// Built afresh whenever it is needed and dropped afterwards.

#include <string_view>

#include "cli/arg_parser.hpp"

namespace kestrova {

inline constexpr std::string_view kCliVersion = "0.3.0";

// The complete tree (display names set, version propagated); environment
// fallbacks as declared.
CommandSpec build_command_tree();

// Removes every environment fallback whose variable is set to valid UTF-8
// that is empty or only white space, so a blank variable counts as unset
// (and help stops naming it).
void strip_blank_env_fallbacks(CommandSpec& command);

}  // namespace kestrova
