#pragma once
// Colours crossing a boundary: brought into range, written as `#rrggbb` /
// `#rrggbbaa` text and read back from it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "doc/color.hpp"

namespace kestrova {

// The 8-bit form of one channel: a non-finite channel gives 0 (+inf too),
// otherwise clamp to 0..1, scale by 255 and round half away from zero.
std::uint8_t color_channel_byte(float channel);

// Non-finite channels become 0; the others are clamped to 0..1.
Rgba rgba_clamped(Rgba color);

// `#rrggbb` when the alpha byte is 255, else `#rrggbbaa`; lower-case digits.
std::string rgba_to_hex(Rgba color);

// Always `#rrggbb`; alpha is ignored.
std::string rgb_to_hex(Rgba color);

// Reads 6 or 8 hex digits after an optional `#`, white space around allowed.
// Anything else (short forms, colour names, signs, inner spaces) gives none.
std::optional<Rgba> parse_hex_color(std::string_view text);

}  // namespace kestrova
