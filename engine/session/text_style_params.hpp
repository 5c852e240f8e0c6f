#pragma once
// Character styles as command parameters: the nine optional style keys that
// `text.create`, `text.edit`, `text.style`, each `runs` entry and the
// Properties panel give, read into one record and laid onto a run.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/command_error.hpp"
#include "base/json.hpp"
#include "doc/color.hpp"

namespace kestrova {

struct TextRun;
enum class TextShift : std::uint8_t;

// Longest link a style takes, and the longest font name it keeps.
inline constexpr std::size_t kMaxStyleUrlChars = 2048;
inline constexpr std::size_t kMaxStyleFontChars = 256;

// The keys that were given; absent when missing or null.
struct TextStyleParams {
  std::optional<std::string> font;      // at most 256 characters
  std::optional<std::string> url;       // cleaned; empty means no link
  std::optional<float> size;            // 1..2000 px
  std::optional<float> letter_spacing;  // -1000..1000 px
  std::optional<Rgba> color;
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<bool> underline;
  std::optional<TextShift> shift;
};

// Reads the style keys of `value`; a value that is no object gives a record
// with nothing present. Other members (a run's `chars`) are left alone.
CommandExpected<TextStyleParams> param_text_style(const Json& value);

// Writes every present field into the run's style; the rest stays.
void apply_text_style(const TextStyleParams& style, TextRun& run);

}  // namespace kestrova
