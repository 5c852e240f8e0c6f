#include "libs/image_codecs/html_escape.hpp"

#include "base/saturate.hpp"

namespace kestrova {

void html_escape_into(std::string& out, std::string_view text, bool escape_apostrophe) {
  // Only ASCII bytes are replaced, so UTF-8 sequences pass through whole.
  for (char c : text) {
    switch (c) {
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\'':
        if (escape_apostrophe) {
          out += "&#39;";
        } else {
          out += c;
        }
        break;
      default: out += c;
    }
  }
}

std::string html_escape(std::string_view text) {
  std::string out;
  out.reserve(saturating_add(text.size(), text.size() / 8));
  html_escape_into(out, text, true);
  return out;
}

}  // namespace kestrova
