#pragma once
// Unicode text rules shared by every cleaner of names, links and labels:
// White_Space trimming, control-character removal and ASCII case folding.
// Counts are Unicode scalar values, never bytes.

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace kestrova {

// Unicode White_Space: U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680,
// U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
bool is_unicode_space(char32_t c);

// C0 and C1 controls with DEL: U+0000..U+001F and U+007F..U+009F.
constexpr bool is_control_char(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// `text` without Unicode white space at either end (a view into `text`).
std::string_view trim_unicode_space(std::string_view text);

// `text` with control characters dropped, stopping once `max_chars`
// characters are kept. Malformed UTF-8 bytes come out as U+FFFD.
std::string drop_control_chars(std::string_view text,
                               std::size_t max_chars = std::numeric_limits<std::size_t>::max());

// `text` with ASCII letters folded to lower case; other bytes unchanged.
std::string ascii_lower(std::string_view text);

}  // namespace kestrova
