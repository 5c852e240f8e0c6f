#pragma once
// Measures of UTF-8 text in UTF-16 code units, the unit of the script
// language's text limits and ordering. A malformed byte counts as one unit,
// as the U+FFFD it reads as.

#include <cstddef>
#include <string_view>

namespace kestrova {

std::size_t utf16_length(std::string_view text);

// Byte length of the longest prefix of at most `max_units` units that
// doesn't split a surrogate pair.
std::size_t utf16_prefix_bytes(std::string_view text, std::size_t max_units);

// <0, 0 or >0 as `a` sorts before, with or after `b` unit by unit; a prefix
// sorts first.
int utf16_compare(std::string_view a, std::string_view b);

}  // namespace kestrova
