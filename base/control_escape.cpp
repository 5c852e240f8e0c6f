#include "base/control_escape.hpp"

#include <cstdint>
#include <cstdio>

#include "base/text_clean.hpp"

namespace kestrova {
namespace {

void append_hex(std::string& out, const char* prefix, unsigned value, const char* suffix) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02X", value);
  out += prefix;
  out += digits;
  out += suffix;
}

void append_ascii_escape(std::string& out, unsigned char c) {
  switch (c) {
    case '\0':
      out += "\\0";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      append_hex(out, "\\x", c, "");
  }
}

// The length of the well-formed UTF-8 sequence at the start, or 0.
std::size_t sequence_length(std::string_view text) {
  const auto b0 = static_cast<unsigned char>(text[0]);
  std::size_t n = 0;
  std::uint32_t min = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4, min = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < n) return 0;
  std::uint32_t cp = b0 & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// The C1 controls are U+0080..U+009F, two bytes each: C2 80..C2 9F.
bool is_c1_control(std::string_view seq) {
  return seq.size() == 2 && static_cast<unsigned char>(seq[0]) == 0xC2 &&
         static_cast<unsigned char>(seq[1]) <= 0x9F;
}

}  // namespace

std::string escape_control_chars(std::string_view text, std::string_view keep) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text[0]);
    if (c < 0x80) {
      if (is_control_char(c) && keep.find(static_cast<char>(c)) == std::string_view::npos) {
        append_ascii_escape(out, c);
      } else {
        out += static_cast<char>(c);
      }
      text.remove_prefix(1);
      continue;
    }
    const std::size_t n = sequence_length(text);
    if (n == 0) {
      append_hex(out, "\\x", c, "");
      text.remove_prefix(1);
      continue;
    }
    const std::string_view seq = text.substr(0, n);
    if (is_c1_control(seq)) {
      append_hex(out, "\\u{", static_cast<unsigned char>(seq[1]), "}");
    } else {
      out += seq;
    }
    text.remove_prefix(n);
  }
  return out;
}

std::string quoted_text(std::string_view text) {
  return "'" + escape_control_chars(text) + "'";
}

}  // namespace kestrova
