#pragma once
// Readers of SVG lengths and related values. None fails loudly: a value
// that does not read is absent and the caller keeps its default.

#include <optional>
#include <string_view>
#include <vector>

namespace kestrova {

inline constexpr std::size_t kSvgDashListMax = 1'024;

// A length in user units; '%' takes `percent_base` / 100 as its unit.
std::optional<double> parse_svg_length(std::string_view text, double percent_base);
// An opacity: a number or a percentage, clamped to 0..1.
std::optional<double> parse_unit_interval(std::string_view text);
// A font size in 0..2000; "em", "ex" and '%' are relative to the parent's.
std::optional<double> parse_font_size(std::string_view text, double parent, double percent_base);
// Non-negative lengths separated by white space or commas; none for "none".
std::optional<std::vector<double>> parse_dash_list(std::string_view text, double percent_base);

}  // namespace kestrova
