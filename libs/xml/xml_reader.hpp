#pragma once
// The system's one XML reader: a whole document in memory, UTF-8 or UTF-16,
// becomes an element tree or one error. Declared entities are never expanded
// and nothing outside the given bytes is ever read, so a DOCTYPE can only be
// skipped or refused.

#include <cstdint>
#include <expected>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "libs/xml/xml_tree.hpp"

namespace kestrova {

enum class XmlUnknownEntity : std::uint8_t { Drop, KeepLiterally, Fail };
enum class XmlDoctype : std::uint8_t { Ignore, FailOnInternalSubset, Fail };

struct XmlReadOptions {
  // Every limit is inclusive: a count equal to it passes, one more fails.
  std::uint64_t max_input_bytes = 0;
  std::uint64_t max_depth = 0;  // a start tag is taken while fewer are open
  std::uint64_t max_nodes = 0;
  std::uint64_t max_elements = 0;
  std::uint64_t max_attributes_per_element = 0;
  std::uint64_t max_attributes = 0;
  bool keep_namespace_declarations = true;
  bool strict = false;
  bool check_end_tags = false;
  bool keep_cdata = false;
  bool keep_processing_instructions = false;
  bool keep_comments = false;
  bool drop_whitespace_text = false;
  XmlUnknownEntity unknown_entity = XmlUnknownEntity::KeepLiterally;
  XmlDoctype doctype = XmlDoctype::Ignore;

  // What every document importer passes (XFL files, SVG).
  static constexpr XmlReadOptions importer();
  // What the WAV reader passes for its XML metadata chunks.
  static constexpr XmlReadOptions wav_metadata();
};

constexpr XmlReadOptions XmlReadOptions::importer() {
  XmlReadOptions o;
  o.max_input_bytes = 268'435'456;
  o.max_depth = 257;
  o.max_nodes = 8'000'001;
  o.max_elements = 4'000'000;
  o.max_attributes_per_element = 1'024;
  o.max_attributes = 4'000'000;
  o.check_end_tags = true;
  o.unknown_entity = XmlUnknownEntity::KeepLiterally;
  o.doctype = XmlDoctype::Ignore;
  return o;
}

constexpr XmlReadOptions XmlReadOptions::wav_metadata() {
  XmlReadOptions o;
  o.max_input_bytes = 1'048'576;
  o.max_depth = 32;
  o.max_nodes = 8'192;
  o.max_elements = std::numeric_limits<std::uint64_t>::max();
  o.max_attributes_per_element = 64;
  o.max_attributes = 8'192;
  o.strict = true;
  o.unknown_entity = XmlUnknownEntity::Fail;
  o.doctype = XmlDoctype::Fail;
  return o;
}

enum class XmlErrorKind : std::uint8_t {
  TooLarge,                    // number: the limit
  TooDeep,                     // number: the limit
  TooManyNodes,                // number: the limit
  TooManyElements,             // number: the limit
  TooManyAttributesOnElement,  // number: the limit
  TooManyAttributes,           // number: the limit
  Doctype,
  UnknownEntity,  // number: position; text: the reference name
  InvalidUtf8,    // number: position
  Syntax,         // number: position; text: the message
  NoRoot,
};

// Positions are byte offsets into the UTF-8 text the reader tokenizes: after
// a UTF-8 byte-order mark, or after UTF-16 has been turned into UTF-8.
struct XmlError {
  XmlErrorKind kind = XmlErrorKind::Syntax;
  std::uint64_t number = 0;
  std::string text;
  bool operator==(const XmlError&) const = default;
};

// Callers that sort Syntax errors look for these words in the message.
inline constexpr std::string_view kXmlDoesNotMatch = "does not match";
inline constexpr std::string_view kXmlNotClosed = "not closed";
inline constexpr std::string_view kXmlNoStartTag = "no start tag";

std::expected<XmlDocument, XmlError> xml_parse_document(std::span<const std::uint8_t> bytes,
                                                        const XmlReadOptions& options);
std::expected<XmlDocument, XmlError> xml_parse_document(std::string_view bytes,
                                                        const XmlReadOptions& options);

}  // namespace kestrova
