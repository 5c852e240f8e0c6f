#pragma once
// Builds an XmlDocument from the reader's pieces, with the node, element and
// attribute counters. Text is written in place over the document's own copy
// of its text: a piece's output is never longer than its source and lands at
// or before it, behind everything still in use. Only a piece that grows
// (a repaired invalid sequence) moves the text node it joins into a side
// buffer, copied to the arena once the node is complete.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "libs/xml/xml_input.hpp"
#include "libs/xml/xml_reader.hpp"
#include "libs/xml/xml_tree.hpp"

namespace kestrova {

struct XmlAttributeDraft {
  std::string_view name;
  std::string_view value;
};

class XmlTreeBuilder {
 public:
  XmlTreeBuilder(const XmlReadOptions& options, XmlInputText text);

  std::string_view text() const { return {text_, size_}; }
  char* mutable_text() { return text_; }
  std::size_t depth() const { return open_.size(); }
  bool root_complete() const { return root_ != nullptr; }
  // The raw name of the innermost open element.
  std::string_view innermost_name() const { return open_.back().raw_name; }

  // Names and values must live in the document's text or its arena.
  std::optional<XmlError> open_element(std::size_t pos, std::string_view raw_name,
                                       std::string_view name,
                                       std::span<const XmlAttributeDraft> attributes);
  std::optional<XmlError> close_element();

  // A text piece whose output is `source` with newlines normalised.
  std::optional<XmlError> add_text(std::string_view source);
  // A text piece taking `source` in the text whose output is `bytes`, never
  // longer than `source` (a resolved or kept reference).
  std::optional<XmlError> add_text_bytes(std::string_view source, std::string_view bytes);
  // A text piece of any length, already normalised (a repaired piece).
  std::optional<XmlError> add_text_spilled(std::string_view bytes);

  std::optional<XmlError> add_cdata(std::string_view content);
  std::optional<XmlError> add_comment(std::string_view content);
  std::optional<XmlError> add_processing_instruction(std::string_view target,
                                                     std::string_view data);
  // Copies text that does not live in the document's text into the arena.
  std::string_view keep(std::string_view text);

  // Closes what is still open and hands over the document.
  std::expected<XmlDocument, XmlError> finish();

 private:
  struct Open {
    XmlElement* element;
    XmlNode* last_child;
    std::string_view raw_name;
  };

  std::optional<XmlError> count_node();
  std::optional<XmlError> begin_text(const char* source);
  void append_child(XmlNode* node);
  void finish_text();
  void drop_blank_text(XmlElement* element);
  XmlError limit(XmlErrorKind kind, std::uint64_t value) const;

  const XmlReadOptions& options_;
  XmlDocument document_;
  char* text_;
  std::size_t size_;
  std::vector<Open> open_;
  XmlElement* root_ = nullptr;
  std::uint64_t nodes_ = 0;
  std::uint64_t elements_ = 0;
  std::uint64_t attributes_ = 0;
  // The text node still growing, always the innermost element's last child.
  XmlNode* text_node_ = nullptr;
  bool spilled_ = false;
  std::string spill_;
};

}  // namespace kestrova
