#pragma once
// Attribute values of XFL files: each reads as absent when it is missing or
// malformed. White space is trimmed as Unicode defines it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrova {

// Decimal digits with an optional leading '+' that fit in 32 bits.
std::optional<std::uint32_t> xfl_u32_value(std::optional<std::string_view> text);
// A decimal number that is finite as a 32-bit float.
std::optional<float> xfl_f32_value(std::optional<std::string_view> text);
// True exactly for "true"; false for any other text.
std::optional<bool> xfl_bool_value(std::optional<std::string_view> text);

}  // namespace kestrova
