#pragma once
// Numbers as SVG attribute values write them: one whole number, and lists
// of numbers separated by white space and commas.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace kestrova {

inline constexpr std::size_t kSvgNumberListMax = 200'000;

// The whole text as one finite number: sign, digits with an optional point
// and fraction, an optional exponent; nothing else.
std::optional<double> parse_svg_number(std::string_view text);

struct SvgNumberList {
  std::vector<double> numbers;
  bool more = false;  // the count limit was reached while another number followed
};

// The leading numbers of `text`, at most `max_count` (never above 200,000).
SvgNumberList read_number_list(std::string_view text, std::size_t max_count);

}  // namespace kestrova
