#pragma once
// The paragraph settings a text command or the Properties panel asks for:
// each given member checked against its range, nothing applied yet.

#include <optional>

#include "base/command_error.hpp"
#include "base/json.hpp"
#include "doc/text_block.hpp"

namespace kestrova {

// Every field is none when its parameter is absent or null.
struct ParagraphParams {
  std::optional<TextAlign> align{};
  std::optional<float> indent{};        // px, -1000..1000
  std::optional<float> left_margin{};   // px, 0..1000
  std::optional<float> right_margin{};  // px, 0..1000
  std::optional<float> line_spacing{};  // px, -1000..1000
  friend bool operator==(const ParagraphParams&, const ParagraphParams&) = default;
};

// Reads `align`, `indent`, `left_margin`, `right_margin`, `line_spacing` in
// that order; the first bad one ends the read.
CommandExpected<ParagraphParams> param_paragraph_style(const Json& params);

}  // namespace kestrova
