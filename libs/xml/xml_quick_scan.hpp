#pragma once
// The plain forms that make up nearly all of a real document, recognised in
// one tight pass: a text run without references, a start tag whose
// attributes are all well-formed, an end tag. Each either matches exactly
// what the tokenizer would report for the same bytes or declines, and the
// tokenizer then reads the construct with its full rules and messages.

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kestrova {

struct XmlQuickAttribute {
  std::string_view name;
  std::string_view value;  // raw, between the quotes
  bool plain = false;      // no reference, tab or line break to normalise
};

struct XmlQuickTag {
  std::string_view name;
  std::size_t end = 0;  // just past the tag
  bool empty = false;   // an empty-element tag
};

namespace xml_quick {

// Bytes that end a tag or attribute name, as the tokenizer has them.
inline constexpr std::array<bool, 256> kNameStop = [] {
  std::array<bool, 256> t{};
  for (unsigned char c : std::string_view(" \t\n\r/>=<\"'"))
    t[c] = true;
  return t;
}();

inline bool stops_name(char c) {
  return kNameStop[static_cast<unsigned char>(c)];
}

inline bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline bool changes_in_value(char c) {
  return c == '&' || c == '\t' || c == '\n' || c == '\r';
}

#if defined(__SSE2__)
// Bit i set where byte i of the 16 at `p` equals `c`.
inline unsigned matches(__m128i block, char c) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(c))));
}
inline __m128i load16(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
#endif

// The closing `quote` of a value starting at `at`, or the end of the text;
// `plain` tells whether nothing before it needs normalising.
inline std::size_t value_end(std::string_view text, std::size_t at, char quote, bool& plain) {
  unsigned changes = 0;
#if defined(__SSE2__)
  for (; at + 16 <= text.size(); at += 16) {
    const __m128i block = load16(text.data() + at);
    const unsigned ends = matches(block, quote);
    const unsigned special =
        matches(block, '&') | matches(block, '\t') | matches(block, '\n') | matches(block, '\r');
    if (ends) {
      const unsigned before = (1u << __builtin_ctz(ends)) - 1;
      plain = changes == 0 && (special & before) == 0;
      return at + static_cast<std::size_t>(__builtin_ctz(ends));
    }
    changes |= special;
  }
#endif
  for (; at < text.size() && text[at] != quote; ++at)
    changes |= changes_in_value(text[at]) ? 1u : 0u;
  plain = changes == 0;
  return at;
}

}  // namespace xml_quick

// Where the text run starting at `at` ends: the first `<` or `&`, or the end.
inline std::size_t xml_quick_text_end(std::string_view text, std::size_t at) {
#if defined(__SSE2__)
  using xml_quick::load16;
  using xml_quick::matches;
  for (; at + 16 <= text.size(); at += 16) {
    const __m128i block = load16(text.data() + at);
    const unsigned stops = matches(block, '<') | matches(block, '&');
    if (stops) return at + static_cast<std::size_t>(__builtin_ctz(stops));
  }
#endif
  while (at < text.size() && text[at] != '<' && text[at] != '&')
    ++at;
  return at;
}

// A start tag at `at` (a `<` followed by a name); false when any part of it
// is not plain, leaving `attributes` in an unspecified state.
inline bool xml_quick_start_tag(std::string_view text, std::size_t at, XmlQuickTag& tag,
                                std::vector<XmlQuickAttribute>& attributes) {
  using xml_quick::is_space;
  using xml_quick::stops_name;
  const std::size_t size = text.size();
  std::size_t p = at + 1;
  while (p < size && !stops_name(text[p]))
    ++p;
  if (p == at + 1 || p >= size) return false;
  tag.name = text.substr(at + 1, p - at - 1);
  attributes.clear();
  for (;;) {
    while (p < size && is_space(text[p]))
      ++p;
    if (p >= size) return false;
    const char c = text[p];
    if (c == '>' || c == '/') {
      tag.empty = c == '/';
      if (tag.empty && (p + 1 >= size || text[p + 1] != '>')) return false;
      tag.end = p + (tag.empty ? 2 : 1);
      return true;
    }
    if (stops_name(c)) return false;
    const std::size_t name_at = p;
    while (p < size && !stops_name(text[p]))
      ++p;
    const std::string_view name = text.substr(name_at, p - name_at);
    while (p < size && is_space(text[p]))
      ++p;
    if (p >= size || text[p] != '=') return false;
    ++p;
    while (p < size && is_space(text[p]))
      ++p;
    if (p >= size || (text[p] != '"' && text[p] != '\'')) return false;
    const char quote = text[p];
    const std::size_t value_at = ++p;
    bool plain = false;
    p = xml_quick::value_end(text, p, quote, plain);
    if (p >= size) return false;
    attributes.push_back({name, text.substr(value_at, p - value_at), plain});
    ++p;
  }
}

// An end tag at `at` (`</`); false when it is not plain.
inline bool xml_quick_end_tag(std::string_view text, std::size_t at, XmlQuickTag& tag) {
  using xml_quick::is_space;
  const std::size_t size = text.size();
  std::size_t p = at + 2;
  while (p < size && !is_space(text[p]) && text[p] != '>' && text[p] != '<')
    ++p;
  if (p == at + 2) return false;
  tag.name = text.substr(at + 2, p - at - 2);
  while (p < size && is_space(text[p]))
    ++p;
  if (p >= size || text[p] != '>') return false;
  tag.end = p + 1;
  tag.empty = false;
  return true;
}

}  // namespace kestrova
