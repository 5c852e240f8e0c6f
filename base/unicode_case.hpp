#pragma once
// Full Unicode lower-casing (one character may become several), in the root
// locale: the form names are compared, sorted and keyed by.

#include <string>
#include <string_view>

namespace kestrova {

std::string unicode_lower(std::string_view text);

}  // namespace kestrova
