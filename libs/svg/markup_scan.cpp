#include <cstring>

#include "libs/svg/svg_guards.hpp"

namespace kestrova {
namespace {

bool is_element_like_decl(std::string_view text, std::size_t p) {
  const std::string_view at = text.substr(p);
  return at.starts_with("<!ELEMENT") || at.starts_with("<!ATTLIST") || at.starts_with("<!NOTATION");
}

// The position after the next `c` at or after `from`, or the text's length.
std::size_t past_char(std::string_view text, std::size_t from, char c) {
  if (from >= text.size()) return text.size();
  const void* hit = std::memchr(text.data() + from, c, text.size() - from);
  if (!hit) return text.size();
  return static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) + 1;
}

}  // namespace

std::size_t svg_skip_past(std::string_view text, std::size_t from, std::string_view needle) {
  if (from >= text.size()) return text.size();
  const std::size_t at = text.find(needle, from);
  return at == std::string_view::npos ? text.size() : at + needle.size();
}

std::size_t svg_tag_end(std::string_view text, std::size_t from, std::uint64_t* values) {
  const char* data = text.data();
  const std::size_t n = text.size();
  std::size_t i = from;
  while (i < n) {
    const char c = data[i];
    if (c == '>') return i + 1;
    if (c == '"' || c == '\'') {
      if (values) ++*values;
      i = past_char(text, i + 1, c);
      continue;
    }
    ++i;
  }
  return n;
}

std::size_t markup_decl_end(std::string_view text, std::size_t pos) {
  if (is_element_like_decl(text, pos)) return past_char(text, pos + 2, '>');
  const std::size_t n = text.size();
  std::size_t i = pos + 2;
  while (i < n) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      i = past_char(text, i + 1, c);
    } else if (c == '>' || c == '[') {
      return i + 1;
    } else {
      ++i;
    }
  }
  return n;
}

std::size_t internal_subset_end(std::string_view text, std::size_t pos) {
  const std::size_t n = text.size();
  std::size_t i = pos;
  while (i < n) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      i = past_char(text, i + 1, c);
    } else if (c == ']') {
      return i + 1;
    } else if (c == '<' && is_element_like_decl(text, i)) {
      i = past_char(text, i + 2, '>');
    } else if (c == '<' && text.substr(i).starts_with("<!--")) {
      i = svg_skip_past(text, i + 4, "-->");
    } else if (c == '<' && text.substr(i).starts_with("<?")) {
      i = svg_skip_past(text, i + 2, "?>");
    } else {
      ++i;
    }
  }
  return n;
}

}  // namespace kestrova
