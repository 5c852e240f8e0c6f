#include "libs/svg/svg_source.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "base/text_clean.hpp"
#include "base/utf8.hpp"

namespace kestrova {
namespace {

using Result = std::expected<std::string, SvgDecodeError>;

Result not_text() {
  return std::unexpected(SvgDecodeError{SvgDecodeError::Kind::NotText, 0, {}});
}

Result too_large(std::uint64_t limit) {
  return std::unexpected(SvgDecodeError{SvgDecodeError::Kind::TooLarge, limit, {}});
}

bool starts(std::string_view bytes, std::initializer_list<unsigned char> mark) {
  if (bytes.size() < mark.size()) return false;
  std::size_t i = 0;
  for (unsigned char c : mark)
    if (static_cast<unsigned char>(bytes[i++]) != c) return false;
  return true;
}

Result from_utf16(std::string_view body, bool big_endian, std::uint64_t limit) {
  if (body.size() % 2 != 0) return not_text();
  std::string out;
  out.reserve(std::min<std::size_t>(body.size(), limit));
  const auto unit = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(body[i]);
    const auto b = static_cast<unsigned char>(body[i + 1]);
    return big_endian ? (char32_t{a} << 8 | b) : (char32_t{b} << 8 | a);
  };
  for (std::size_t i = 0; i < body.size(); i += 2) {
    char32_t c = unit(i);
    if (c >= 0xDC00 && c <= 0xDFFF) return not_text();
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 2 >= body.size()) return not_text();
      const char32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return not_text();
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    utf8_append(out, c);
    if (out.size() > limit) return too_large(limit);
  }
  return out;
}

// The encoding name an XML declaration in the first 200 bytes gives, lower
// case; empty when there is none.
std::string declared_encoding(std::string_view bytes) {
  if (bytes.size() <= 4 || !bytes.starts_with("<?xml")) return {};
  const std::string_view head = bytes.substr(0, 200);
  std::size_t end = head.find('>', 5);
  if (end == std::string_view::npos) end = head.size();
  const std::string decl = ascii_lower(utf8_repaired(head.substr(5, end - 5)));
  const std::size_t at = decl.find("encoding");
  if (at == std::string::npos) return {};
  std::string_view rest = std::string_view(decl).substr(at + 8);
  rest = trim_unicode_space(rest);
  while (rest.starts_with('='))
    rest.remove_prefix(1);
  rest = trim_unicode_space(rest);
  while (rest.starts_with('"') || rest.starts_with('\''))
    rest.remove_prefix(1);
  return std::string(rest.substr(0, rest.find_first_of(" \"'?")));
}

bool is_latin1_name(std::string_view name) {
  constexpr std::array<std::string_view, 6> kNames = {"iso-8859-1", "iso_8859-1", "iso8859-1",
                                                      "latin1",     "latin-1",    "l1"};
  for (std::string_view n : kNames)
    if (name == n) return true;
  return false;
}

Result from_latin1(std::string_view bytes, std::uint64_t limit) {
  std::string out;
  out.reserve(std::min<std::size_t>(bytes.size(), limit));
  for (char c : bytes) {
    utf8_append(out, static_cast<unsigned char>(c));
    if (out.size() > limit) return too_large(limit);
  }
  return out;
}

Result decode_with_limit(std::string_view bytes, std::uint64_t limit) {
  if (starts(bytes, {0xEF, 0xBB, 0xBF})) {
    bytes.remove_prefix(3);
    if (!utf8_is_valid(bytes)) return not_text();
    return std::string(bytes);
  }
  if (starts(bytes, {0xFE, 0xFF})) return from_utf16(bytes.substr(2), true, limit);
  if (starts(bytes, {0xFF, 0xFE})) return from_utf16(bytes.substr(2), false, limit);
  if (is_latin1_name(declared_encoding(bytes))) return from_latin1(bytes, limit);
  if (!utf8_is_valid(bytes)) return not_text();
  return std::string(bytes);
}

}  // namespace

std::string SvgDecodeError::message() const {
  switch (kind) {
    case Kind::TooLarge:
      return "the SVG is larger than the " + std::to_string(number) + " byte limit";
    case Kind::Damaged:
      return "the compressed SVG is damaged: " + message_text;
    case Kind::NestedCompression:
      return "the compressed SVG holds another compressed file, not UTF-8 SVG text (" +
             std::to_string(number) + " decoded bytes)";
    case Kind::NotText:
      break;
  }
  return "the SVG is not UTF-8, UTF-16 or ISO 8859-1";
}

std::expected<std::string, SvgDecodeError> decode_svg_text(std::string_view bytes) {
  return decode_with_limit(bytes, UINT64_MAX);
}

// Converting text can grow it, so the limit is checked while writing: a
// Latin-1 file at the limit never doubles in memory before it is refused.
std::expected<std::string, SvgDecodeError> decode_svg_source(std::string_view bytes,
                                                             std::uint64_t limit) {
  auto raw = decompress_svgz(bytes, limit);
  if (!raw) return raw;
  auto text = decode_with_limit(*raw, limit);
  if (text && text->size() > limit) return too_large(limit);
  return text;
}

}  // namespace kestrova
