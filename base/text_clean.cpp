#include "base/text_clean.hpp"

#include "base/utf8.hpp"

namespace kestrova {

bool is_unicode_space(char32_t c) {
  if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
  if (c < 0x85) return false;
  switch (c) {
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

std::string_view trim_unicode_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    if (!is_unicode_space(utf8_decode(text, next))) break;
    begin = next;
  }
  // Scan forward for the end of the last non-space character: UTF-8 can be
  // walked backwards, but malformed bytes make that ambiguous.
  std::size_t end = begin;
  for (std::size_t pos = begin; pos < text.size();) {
    if (!is_unicode_space(utf8_decode(text, pos))) end = pos;
  }
  return text.substr(begin, end - begin);
}

std::string drop_control_chars(std::string_view text, std::size_t max_chars) {
  std::string out;
  out.reserve(text.size());
  std::size_t kept = 0;
  for (std::size_t pos = 0; pos < text.size() && kept < max_chars;) {
    const char32_t c = utf8_decode(text, pos);
    if (is_control_char(c)) continue;
    utf8_append(out, c);
    ++kept;
  }
  return out;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return out;
}

}  // namespace kestrova
