#include "base/unicode_case.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace kestrova {

std::string unicode_lower(std::string_view text) {
  // ICU measures lengths in int32_t; a longer text is no name anyone typed,
  // and lower-casing only its first 2 GB keeps the result defined.
  const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), length));
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

}  // namespace kestrova
