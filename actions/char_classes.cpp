#include "actions/char_classes.hpp"

#include <unicode/uchar.h>

#include "base/text_clean.hpp"

namespace kestrova {
bool is_non_ascii_script_space(char32_t c) {
  return c == 0xFEFF || is_unicode_space(c);
}

bool is_non_ascii_name_start(char32_t c) {
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool is_non_ascii_name_part(char32_t c) {
  if (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC)) return true;
  const auto mask = U_GET_GC_MASK(static_cast<UChar32>(c));
  return (mask & (U_GC_ND_MASK | U_GC_NL_MASK | U_GC_NO_MASK)) != 0;
}

bool is_shown_as_itself(char32_t c) {
  constexpr auto kHidden = U_GC_CC_MASK | U_GC_CF_MASK | U_GC_CO_MASK | U_GC_CN_MASK |
                           U_GC_CS_MASK | U_GC_Z_MASK | U_GC_M_MASK;
  return (U_GET_GC_MASK(static_cast<UChar32>(c)) & kHidden) == 0;
}

}  // namespace kestrova
