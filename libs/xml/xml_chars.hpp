#pragma once
// Character-level steps of the XML reader: UTF-8 checks and repair, newline
// and attribute-value normalisation, and the references XML predefines.
// The normalising steps write at or before where they read, so they can run
// in place over the document's own copy of its text.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "libs/xml/xml_reader.hpp"

namespace kestrova {

// Most names, values and texts are short: fixed-size copies the compiler
// turns into plain loads and stores beat a library call for them.
inline void xml_copy_bytes(char* out, const char* in, std::size_t n) {
  if (n >= 16 && n <= 32) {
    char head[16], tail[16];
    std::memcpy(head, in, 16);
    std::memcpy(tail, in + n - 16, 16);
    std::memcpy(out, head, 16);
    std::memcpy(out + n - 16, tail, 16);
  } else if (n >= 8 && n < 16) {
    std::uint64_t head, tail;
    std::memcpy(&head, in, 8);
    std::memcpy(&tail, in + n - 8, 8);
    std::memcpy(out, &head, 8);
    std::memcpy(out + n - 8, &tail, 8);
  } else if (n < 8) {
    for (std::size_t i = 0; i < n; ++i)
      out[i] = in[i];
  } else {
    std::memcpy(out, in, n);
  }
}

inline bool xml_same_bytes(const char* a, const char* b, std::size_t n) {
  const auto word = [](const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  };
  if (n >= 8 && n <= 32) {
    for (std::size_t i = 0; i + 8 < n; i += 8) {
      if (word(a + i) != word(b + i)) return false;
    }
    return word(a + n - 8) == word(b + n - 8);
  }
  if (n < 8) {
    for (std::size_t i = 0; i < n; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  return std::memcmp(a, b, n) == 0;
}

// Offset of the first byte that does not start a well-formed UTF-8 sequence.
std::optional<std::size_t> xml_first_invalid_utf8(std::string_view text);

// Appends `text` with each maximal ill-formed subsequence replaced by one
// U+FFFD (the practice Unicode recommends, and what most decoders do).
void xml_append_repaired(std::string& out, std::string_view text);

// Writes `text` to `out` with CR LF and lone CR turned into LF; returns the
// length written. `out` may be text.data() or any place before it.
std::size_t xml_normalize_newlines(std::string_view text, char* out);

// The character a reference name (between `&` and `;`) stands for: the five
// predefined entities or a character reference to a character XML allows.
std::optional<char32_t> xml_resolve_reference(std::string_view name);

// Writes the UTF-8 form of a scalar value; returns its length (1 to 4).
std::size_t xml_encode_utf8(char32_t c, char* out);

// Normalises a raw attribute value in place: tab, LF, CR and CR LF become one
// space and references are resolved, unknown ones as `mode` says. Returns the
// new length, or nothing when an unknown reference must fail; its name is
// then in `unknown`.
std::optional<std::size_t> xml_normalize_attribute(char* value, std::size_t size,
                                                   XmlUnknownEntity mode,
                                                   std::string_view& unknown);

}  // namespace kestrova
