#pragma once
// Builds an XmlDocument from the reader's pieces, with the node, element and
// attribute counters. Every piece is copied into the document's arena, so the
// tree never points into the input. Names and short texts repeat a lot in
// real documents (tag names, indentation), so the builder keeps one copy of
// each that a small cache still remembers.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "libs/xml/xml_reader.hpp"
#include "libs/xml/xml_tree.hpp"

namespace kestrova {

struct XmlAttributeDraft {
  std::string_view name;
  std::string_view value;
};

class XmlTreeBuilder {
 public:
  explicit XmlTreeBuilder(const XmlReadOptions& options);

  std::size_t depth() const { return open_.size(); }
  bool root_complete() const { return root_ != nullptr; }
  // The raw name of the innermost open element.
  std::string_view innermost_name() const { return open_.back().raw_name; }

  // Names and values must already be stored (keep, keep_normalized_value).
  std::optional<XmlError> open_element(std::size_t pos, std::string_view raw_name,
                                       std::string_view name,
                                       std::span<const XmlAttributeDraft> attributes);
  // The same in two steps, so that attributes go straight to their place:
  // an element with room for `attributes` of them, each set with
  // set_attribute, then linked (and counted) by open_prepared.
  void prepare_element(std::string_view name, std::size_t attributes);
  void set_attribute(std::size_t index, std::string_view name, std::string_view value);
  std::optional<XmlError> open_prepared(std::size_t pos, std::string_view raw_name);
  std::optional<XmlError> close_element();

  // A text piece, written with its newlines normalised.
  std::optional<XmlError> add_text(std::string_view source);
  // A text piece already in its final form (a reference, a repaired piece).
  std::optional<XmlError> add_text_bytes(std::string_view bytes);

  // Contents are copied; CDATA has its newlines normalised here.
  std::optional<XmlError> add_cdata(std::string_view content);
  std::optional<XmlError> add_comment(std::string_view content);
  std::optional<XmlError> add_processing_instruction(std::string_view target,
                                                     std::string_view data);
  // Stores a name in the document (one copy per repeated short name).
  std::string_view keep(std::string_view text);
  // Stores a raw attribute value normalised; nothing when an unknown
  // reference must fail, its name then in `unknown`.
  std::optional<std::string_view> keep_normalized_value(std::string_view raw, XmlUnknownEntity mode,
                                                        std::string_view& unknown);
  // The same for a value known to need no normalising.
  std::string_view keep_plain_value(std::string_view raw);

  // Closes what is still open and hands over the document.
  std::expected<XmlDocument, XmlError> finish();

 private:
  struct Open {
    XmlElement* element;
    XmlNode* last_child;
    std::string_view raw_name;
  };
  static constexpr std::size_t kRememberedSize = 32;
  // A copy of the bytes sits in the slot itself: comparing against it stays
  // in the cache, where the stored text, written long ago, may not.
  struct Remembered {
    const char* data = nullptr;
    std::uint32_t size = 0;
    char bytes[kRememberedSize];
  };

  std::optional<XmlError> count_node();
  std::optional<XmlError> begin_text();
  void append_child(XmlNode* node);
  void finish_text();
  void own_text();
  Remembered& remembered(std::string_view text);
  // The stored copy of a short text: the remembered one, or `stored`
  // (already in the arena) when nothing matches; null when none is given.
  const char* recall(std::string_view text, const char* stored);
  void drop_blank_text(XmlElement* element);
  XmlError limit(XmlErrorKind kind, std::uint64_t value) const;

  const XmlReadOptions& options_;
  XmlDocument document_;
  std::vector<Open> open_;
  XmlElement* root_ = nullptr;
  XmlElement* prepared_ = nullptr;
  std::uint64_t nodes_ = 0;
  std::uint64_t elements_ = 0;
  std::uint64_t attributes_ = 0;
  // The text node still growing, always the innermost element's last child;
  // its text is the last one written in the arena.
  XmlNode* text_node_ = nullptr;
  char* text_start_ = nullptr;
  bool shared_text_ = false;  // its text is a constant, copied before it grows
  std::array<Remembered, 256> remembered_{};
};

}  // namespace kestrova
