#include "libs/xml/xml_chars.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/utf8.hpp"

namespace kestrova {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

bool is_ascii_word(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (word & 0x8080808080808080ull) == 0;
}

// For a lead byte: the sequence length and the allowed range of the second
// byte (which excludes overlong forms, surrogates and values past U+10FFFF);
// length 0 for a byte that cannot lead.
struct Lead {
  unsigned len;
  unsigned char lo, hi;
};
Lead lead_of(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned digit_value(char c) {
  if (c <= '9') return static_cast<unsigned>(c - '0');
  return static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

bool is_xml_char(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

std::optional<char32_t> character_reference(std::string_view digits, unsigned base) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    const bool ok = base == 16 ? is_hex(c) : (c >= '0' && c <= '9');
    if (!ok) return std::nullopt;
    value = value * base + digit_value(c);
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  if (!is_xml_char(static_cast<std::uint32_t>(value))) return std::nullopt;
  return static_cast<char32_t>(value);
}

bool is_attribute_reference_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '#' ||
         c == '-' || c == '.' || c == ':' || c == '_';
}

}  // namespace

std::optional<std::size_t> xml_first_invalid_utf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos + 8 <= text.size() && is_ascii_word(text.data() + pos))
    pos += 8;
  while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80)
    ++pos;
  if (pos == text.size()) return std::nullopt;
  const auto rest = utf8_first_invalid(text.substr(pos));
  if (!rest) return std::nullopt;
  return pos + *rest;
}

void xml_append_repaired(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++pos;
      continue;
    }
    const Lead lead = lead_of(b);
    std::size_t good = 0;  // continuation bytes that fit the sequence so far
    if (lead.len != 0) {
      for (std::size_t i = 1; i < lead.len && pos + i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[pos + i]);
        const bool fits = i == 1 ? (c >= lead.lo && c <= lead.hi) : (c >= 0x80 && c <= 0xBF);
        if (!fits) break;
        ++good;
      }
    }
    if (lead.len != 0 && good + 1 == lead.len) {
      out.append(text.substr(pos, lead.len));
    } else {
      out.append(kReplacement);
    }
    pos += 1 + good;
  }
}

std::size_t xml_normalize_newlines(std::string_view text, char* out) {
  std::size_t cr = 0;
  if (text.size() <= 32) {
    while (cr < text.size() && text[cr] != '\r')
      ++cr;
  } else {
    cr = std::min(text.find('\r'), text.size());
  }
  if (cr == text.size()) {
    // Loads come before stores up to 32 bytes, so `out` may overlap `text`.
    if (out == text.data()) return text.size();
    if (text.size() <= 32) {
      xml_copy_bytes(out, text.data(), text.size());
    } else {
      std::memmove(out, text.data(), text.size());
    }
    return text.size();
  }
  if (out != text.data()) std::memmove(out, text.data(), cr);
  std::size_t w = cr;
  for (std::size_t r = cr; r < text.size(); ++r) {
    const char c = text[r];
    if (c != '\r') {
      out[w++] = c;
      continue;
    }
    out[w++] = '\n';
    if (r + 1 < text.size() && text[r + 1] == '\n') ++r;
  }
  return w;
}

std::optional<char32_t> xml_resolve_reference(std::string_view name) {
  if (name == "lt") return U'<';
  if (name == "gt") return U'>';
  if (name == "amp") return U'&';
  if (name == "quot") return U'"';
  if (name == "apos") return U'\'';
  if (!name.starts_with('#')) return std::nullopt;
  if (name.size() > 1 && (name[1] == 'x' || name[1] == 'X')) {
    return character_reference(name.substr(2), 16);
  }
  return character_reference(name.substr(1), 10);
}

std::size_t xml_encode_utf8(char32_t c, char* out) {
  const auto byte = [](char32_t v) { return static_cast<char>(v); };
  if (c < 0x80) {
    out[0] = byte(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = byte(0xC0 | (c >> 6));
    out[1] = byte(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = byte(0xE0 | (c >> 12));
    out[1] = byte(0x80 | ((c >> 6) & 0x3F));
    out[2] = byte(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = byte(0xF0 | (c >> 18));
  out[1] = byte(0x80 | ((c >> 12) & 0x3F));
  out[2] = byte(0x80 | ((c >> 6) & 0x3F));
  out[3] = byte(0x80 | (c & 0x3F));
  return 4;
}

std::optional<std::size_t> xml_normalize_attribute(char* value, std::size_t size,
                                                   XmlUnknownEntity mode,
                                                   std::string_view& unknown) {
  std::size_t w = 0;
  while (w < size && value[w] != '&' && value[w] != '\t' && value[w] != '\n' && value[w] != '\r')
    ++w;
  for (std::size_t r = w; r < size;) {
    const char c = value[r];
    if (c == '\r' || c == '\n' || c == '\t') {
      value[w++] = ' ';
      r += (c == '\r' && r + 1 < size && value[r + 1] == '\n') ? 2 : 1;
      continue;
    }
    std::size_t end = r + 1;
    if (c == '&') {
      while (end < size && is_attribute_reference_char(value[end]))
        ++end;
    }
    if (c != '&' || end == r + 1 || end >= size || value[end] != ';') {
      value[w++] = c;
      ++r;
      continue;
    }
    const std::string_view name(value + r + 1, end - r - 1);
    if (const auto ch = xml_resolve_reference(name)) {
      w += xml_encode_utf8(*ch, value + w);
    } else if (mode == XmlUnknownEntity::Fail) {
      unknown = name;
      return std::nullopt;
    } else if (mode == XmlUnknownEntity::KeepLiterally) {
      std::memmove(value + w, value + r, end + 1 - r);
      w += end + 1 - r;
    }
    r = end + 1;
  }
  return w;
}

}  // namespace kestrova
