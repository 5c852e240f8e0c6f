#pragma once
// Turning input bytes into the text the tokenizer reads, and the DOCTYPE
// pre-scan that runs on the raw bytes before that.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "libs/xml/xml_reader.hpp"

namespace kestrova {

// The text the tokenizer reads: the input itself after a UTF-8 byte-order
// mark (never copied), or UTF-16 (by its mark or by the `<?` pattern) turned
// into UTF-8 once. The encoding an XML declaration names is never consulted.
struct XmlInputText {
  std::unique_ptr<char[]> block;  // holds converted UTF-16 only
  const char* start = nullptr;
  std::size_t size = 0;
  // Whether the whole text is known to be well-formed UTF-8, so that no
  // piece of it needs checking again.
  bool valid_utf8 = false;
  std::string_view view() const { return {start, size}; }
};
XmlInputText xml_input_text(std::span<const std::uint8_t> bytes);

// True when the raw bytes hold a DOCTYPE that `mode` forbids; markup is
// skipped as XML nests it, so a DOCTYPE inside a comment does not count.
bool xml_doctype_forbidden(std::span<const std::uint8_t> bytes, XmlDoctype mode);

}  // namespace kestrova
