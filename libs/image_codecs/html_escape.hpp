#pragma once
// Escaping text for HTML and XML element content and quoted attribute
// values. Not for script blocks, URLs or unquoted attributes.

#include <string>
#include <string_view>

namespace kestrova {

void html_escape_into(std::string& out, std::string_view text, bool escape_apostrophe);
std::string html_escape(std::string_view text);

}  // namespace kestrova
