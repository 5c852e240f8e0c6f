#pragma once
// How a step of a saved command sequence is named when shown to the user.

#include <string>
#include <string_view>

namespace kestrova {

// The name of a saved-command step: its own label when not empty, else the
// command's title without trailing "…", else the command id itself.
std::string macro_step_label(std::string_view cmd, std::string_view label);

}  // namespace kestrova
