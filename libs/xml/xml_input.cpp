#include "libs/xml/xml_input.hpp"

#include <cstring>
#include <string_view>

#include "libs/xml/xml_chars.hpp"

namespace kestrova {
namespace {

constexpr std::size_t npos = std::string_view::npos;

enum class Encoding { Utf8, Utf16Le, Utf16Be };

struct Detected {
  Encoding encoding;
  std::size_t skip;  // bytes of a byte-order mark
};

Detected detect(std::span<const std::uint8_t> b) {
  if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return {Encoding::Utf8, 3};
  if (b.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF) return {Encoding::Utf16Be, 2};
  if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) return {Encoding::Utf16Le, 2};
  if (b.size() >= 4) {
    if (b[0] != 0 && b[1] == 0 && b[2] != 0 && b[3] == 0) return {Encoding::Utf16Le, 0};
    if (b[0] == 0 && b[1] != 0 && b[2] == 0 && b[3] != 0) return {Encoding::Utf16Be, 0};
  }
  return {Encoding::Utf8, 0};
}

bool is_high(char32_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool is_low(char32_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

XmlInputText from_utf16(std::span<const std::uint8_t> b, bool little) {
  const std::size_t units = b.size() / 2;  // an odd last byte is ignored
  const auto unit = [&](std::size_t i) -> char32_t {
    const char32_t lo = b[2 * i + (little ? 0 : 1)];
    const char32_t hi = b[2 * i + (little ? 1 : 0)];
    return hi << 8 | lo;
  };
  // Each unit gives at most 3 bytes; a pair gives 4 for two units.
  XmlInputText out{std::make_unique_for_overwrite<char[]>(units * 3 + 1), nullptr, 0, true};
  char* data = out.block.get();
  out.start = data;
  for (std::size_t i = 0; i < units; ++i) {
    char32_t c = unit(i);
    if (is_high(c) && i + 1 < units && is_low(unit(i + 1))) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
      ++i;
    } else if (is_high(c) || is_low(c)) {
      c = 0xFFFD;
    }
    out.size += xml_encode_utf8(c, data + out.size);
  }
  return out;
}

bool is_prescan_space(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

// Position just past the first `close` at or after `from` that stands
// outside single and double quotes, or npos.
std::size_t past_unquoted(std::string_view text, std::size_t from, std::string_view close) {
  char quote = 0;
  for (std::size_t i = from; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (text.substr(i, close.size()) == close) {
      return i + close.size();
    }
  }
  return npos;
}

std::size_t past(std::string_view text, std::size_t from, std::string_view close) {
  const std::size_t at = text.find(close, from);
  return at == npos ? npos : at + close.size();
}

// For a DOCTYPE starting at `at`: whether a `[` stands outside quotes before
// its closing `>` (or the end), and where it ends.
bool has_internal_subset(std::string_view text, std::size_t at, std::size_t& end) {
  char quote = 0;
  for (std::size_t i = at; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '[') {
      return true;
    } else if (c == '>') {
      end = i + 1;
      return false;
    }
  }
  end = npos;
  return false;
}

}  // namespace

XmlInputText xml_input_text(std::span<const std::uint8_t> bytes) {
  const Detected d = detect(bytes);
  const auto body = bytes.subspan(d.skip);
  if (d.encoding != Encoding::Utf8) return from_utf16(body, d.encoding == Encoding::Utf16Le);
  XmlInputText out{nullptr, reinterpret_cast<const char*>(body.data()), body.size(), false};
  out.valid_utf8 = !xml_first_invalid_utf8(out.view());
  return out;
}

bool xml_doctype_forbidden(std::span<const std::uint8_t> bytes, XmlDoctype mode) {
  if (mode == XmlDoctype::Ignore) return false;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::size_t pos = 0;
  while ((pos = text.find('<', pos)) != npos) {
    const std::string_view at = text.substr(pos);
    if (at.starts_with("<!--")) {
      pos = past(text, pos + 4, "-->");
    } else if (at.starts_with("<![CDATA[")) {
      pos = past(text, pos + 9, "]]>");
    } else if (at.starts_with("<?")) {
      pos = past_unquoted(text, pos + 2, "?>");
    } else if (at.starts_with("<!DOCTYPE") && at.size() > 9 && is_prescan_space(at[9])) {
      if (mode == XmlDoctype::Fail) return true;
      std::size_t end = npos;
      if (has_internal_subset(text, pos + 9, end)) return true;
      pos = end;
    } else {
      pos = past_unquoted(text, pos + 1, ">");
    }
    if (pos == npos) return false;
  }
  return false;
}

}  // namespace kestrova
