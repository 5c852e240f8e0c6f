#pragma once
// Full Unicode lower-casing (one character may become several), the form
// family names are sorted and keyed by.

#include <string>
#include <string_view>

namespace kestrova {

std::string unicode_lower(std::string_view text);

}  // namespace kestrova
