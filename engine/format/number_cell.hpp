#pragma once
// The number a cell of an imported data table holds, if any.

#include <optional>
#include <string_view>

namespace kestrova {

// White space trimmed, trailing '%' signs dropped (they only mark the cell),
// then 1 to 64 bytes holding a digit and no letter but e/E, read as an
// ordinary finite decimal. With `decimal_comma`, a text holding exactly one
// ',' and no '.' reads the comma as the point. Never fails; no number is none.
std::optional<double> parse_number_cell(std::string_view text, bool decimal_comma);

}  // namespace kestrova
