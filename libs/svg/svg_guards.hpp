#pragma once
// Cheap scans of raw SVG text that refuse documents built to exhaust memory
// or time before any XML is parsed. They are single forward passes with byte
// searches and give rough upper bounds, not a validity check. Each answers
// true when the text is to be refused.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestrova {

inline constexpr std::uint64_t kSvgEntityBudget = 16'777'216;
inline constexpr std::uint64_t kSvgAttributesPerTag = 4'096;
inline constexpr std::uint64_t kSvgAttributeSquares = 268'435'456;
inline constexpr std::uint64_t kSvgNestingLimit = 256;

bool svg_entity_guard(std::string_view text, std::uint64_t budget);
bool svg_attribute_guard(std::string_view text, std::uint64_t per_tag, std::uint64_t total);
bool svg_nesting_guard(std::string_view text, std::uint64_t limit);

// Positions just past a markup declaration starting with "<!" at `pos`, and
// past the ']' that ends an internal subset begun just before `pos`; the
// text's length when the end is missing.
std::size_t markup_decl_end(std::string_view text, std::size_t pos);
std::size_t internal_subset_end(std::string_view text, std::size_t pos);

// Shared scanning steps: the position just past `needle` found at or after
// `from`, or the text's length.
std::size_t svg_skip_past(std::string_view text, std::size_t from, std::string_view needle);
// Walks a start tag from `from` to its first '>' outside quoted values;
// answers the position after it (or the text's length) and counts the values.
std::size_t svg_tag_end(std::string_view text, std::size_t from, std::uint64_t* values);

}  // namespace kestrova
