#pragma once
// The key codes that `Keyboard` constants stand for, as the player reports
// them in a keyboard event's `keyCode`; also how the headless player reads a
// key name typed by the user.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrova {

// `A`, `NUMBER_5`, `NUMPAD_5`, `F1`..`F15` and the named keys (`LEFT`,
// `SPACE`, ...); exact upper case. None for anything else.
std::optional<std::uint8_t> key_code_from_name(std::string_view name);

}  // namespace kestrova
