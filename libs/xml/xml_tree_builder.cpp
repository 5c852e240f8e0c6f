#include "libs/xml/xml_tree_builder.hpp"

#include <cstring>
#include <new>
#include <utility>

#include "base/saturate.hpp"
#include "base/text_clean.hpp"
#include "libs/xml/xml_chars.hpp"

namespace kestrova {
namespace {

std::uint32_t size32(std::size_t n) {
  return static_cast<std::uint32_t>(n);
}

// Bytes that attribute-value normalisation may change.
constexpr std::array<bool, 256> kValueSpecial = [] {
  std::array<bool, 256> t{};
  t['&'] = t['\t'] = t['\n'] = t['\r'] = true;
  return t;
}();

// Indentation (an optional line feed, then only spaces or only tabs) is the
// most common text of all; it is a view of one of these and needs no copy.
constexpr std::string_view kSpaces =
    "\n                                                                ";
constexpr std::string_view kTabs = "\n\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";

std::string_view shared_indentation(std::string_view text) {
  if (text.empty() || text.size() > kSpaces.size()) return {};
  const std::size_t lead = text[0] == '\n' ? 1 : 0;
  if (lead == text.size()) return kSpaces.substr(0, 1);
  const char unit = text[lead];
  const std::string_view table = unit == ' ' ? kSpaces : unit == '\t' ? kTabs : std::string_view();
  // The table's line feed is skipped when the text has none.
  if (table.empty() || text.size() + 1 - lead > table.size()) return {};
  for (std::size_t i = lead + 1; i < text.size(); ++i) {
    if (text[i] != unit) return {};
  }
  return table.substr(1 - lead, text.size());
}

bool needs_normalizing(std::string_view raw) {
  for (char c : raw) {
    if (kValueSpecial[static_cast<unsigned char>(c)]) return true;
  }
  return false;
}

}  // namespace

XmlTreeBuilder::XmlTreeBuilder(const XmlReadOptions& options) : options_(options) {}

XmlError XmlTreeBuilder::limit(XmlErrorKind kind, std::uint64_t value) const {
  return {kind, value, {}};
}

std::optional<XmlError> XmlTreeBuilder::count_node() {
  if (++nodes_ > options_.max_nodes) return limit(XmlErrorKind::TooManyNodes, options_.max_nodes);
  return std::nullopt;
}

void XmlTreeBuilder::append_child(XmlNode* node) {
  Open& parent = open_.back();
  if (parent.last_child) {
    parent.last_child->set_next(node);
  } else {
    parent.element->first_child_ = node;
  }
  parent.last_child = node;
}

XmlTreeBuilder::Remembered& XmlTreeBuilder::remembered(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const std::size_t n = text.size();
  const std::size_t hash = n * 131 + byte(0) * 31 + byte(n / 2) * 7 + byte(n - 1);
  return remembered_[hash % remembered_.size()];
}

const char* XmlTreeBuilder::recall(std::string_view text, const char* stored) {
  Remembered& slot = remembered(text);
  if (slot.size == text.size() && xml_same_bytes(slot.bytes, text.data(), text.size())) {
    return slot.data;
  }
  if (!stored) stored = document_.arena_.copy_text(text);
  slot.data = stored;
  slot.size = size32(text.size());
  xml_copy_bytes(slot.bytes, text.data(), text.size());
  return stored;
}

std::string_view XmlTreeBuilder::keep(std::string_view text) {
  finish_text();
  if (text.empty()) return {};
  if (text.size() > kRememberedSize) return {document_.arena_.copy_text(text), text.size()};
  return {recall(text, nullptr), text.size()};
}

std::optional<std::string_view> XmlTreeBuilder::keep_normalized_value(std::string_view raw,
                                                                      XmlUnknownEntity mode,
                                                                      std::string_view& unknown) {
  // Values repeat far less than names, so they are copied without a lookup.
  finish_text();
  if (raw.empty()) return std::string_view();
  XmlArena& arena = document_.arena_;
  char* value = arena.reserve_text(nullptr, 0, raw.size());
  xml_copy_bytes(value, raw.data(), raw.size());
  std::size_t size = raw.size();
  if (needs_normalizing(raw)) {
    const auto normalized = xml_normalize_attribute(value, raw.size(), mode, unknown);
    if (!normalized) return std::nullopt;
    size = *normalized;
  }
  arena.add_text(size);
  return std::string_view(value, size);
}

std::string_view XmlTreeBuilder::keep_plain_value(std::string_view raw) {
  finish_text();
  if (raw.empty()) return {};
  return {document_.arena_.copy_text(raw), raw.size()};
}

std::optional<XmlError> XmlTreeBuilder::open_element(
    std::size_t pos, std::string_view raw_name, std::string_view name,
    std::span<const XmlAttributeDraft> attributes) {
  prepare_element(name, attributes.size());
  for (std::size_t i = 0; i < attributes.size(); ++i)
    set_attribute(i, attributes[i].name, attributes[i].value);
  return open_prepared(pos, raw_name);
}

void XmlTreeBuilder::prepare_element(std::string_view name, std::size_t attributes) {
  void* place = document_.arena_.allocate(sizeof(XmlElement) + attributes * sizeof(XmlAttribute));
  prepared_ = new (place) XmlElement();
  prepared_->text_ = name.data();
  prepared_->text_size_ = size32(name.size());
  prepared_->extra_size_ = size32(attributes);
}

void XmlTreeBuilder::set_attribute(std::size_t index, std::string_view name,
                                   std::string_view value) {
  XmlAttribute* a = new (reinterpret_cast<XmlAttribute*>(prepared_ + 1) + index) XmlAttribute();
  a->name_ = name.data();
  a->name_size_ = size32(name.size());
  a->value_ = value.data();
  a->value_size_ = size32(value.size());
}

std::optional<XmlError> XmlTreeBuilder::open_prepared(std::size_t pos, std::string_view raw_name) {
  if (root_) return XmlError{XmlErrorKind::Syntax, pos, "more than one root element"};
  if (++elements_ > options_.max_elements) {
    return limit(XmlErrorKind::TooManyElements, options_.max_elements);
  }
  attributes_ = saturating_add<std::uint64_t>(attributes_, prepared_->extra_size_);
  if (attributes_ > options_.max_attributes) {
    return limit(XmlErrorKind::TooManyAttributes, options_.max_attributes);
  }
  finish_text();
  if (!open_.empty()) append_child(prepared_);
  open_.push_back({prepared_, nullptr, raw_name});
  return std::nullopt;
}

std::optional<XmlError> XmlTreeBuilder::close_element() {
  finish_text();
  XmlElement* element = open_.back().element;
  open_.pop_back();
  if (options_.drop_whitespace_text) drop_blank_text(element);
  if (auto error = count_node()) return error;
  if (open_.empty()) root_ = element;
  return std::nullopt;
}

void XmlTreeBuilder::drop_blank_text(XmlElement* element) {
  XmlNode* previous = nullptr;
  for (const XmlNode* node = element->first_child_; node;) {
    const XmlNode* next = node->next_sibling();
    if (node->kind() == XmlNodeKind::Text && trim_unicode_space(node->text()).empty()) {
      if (previous) {
        previous->set_next(next);
      } else {
        element->first_child_ = next;
      }
      --nodes_;
    } else {
      previous = const_cast<XmlNode*>(node);
    }
    node = next;
  }
}

std::optional<XmlError> XmlTreeBuilder::begin_text() {
  if (auto error = count_node()) return error;
  auto* node = new (document_.arena_.allocate(sizeof(XmlNode))) XmlNode(XmlNodeKind::Text);
  append_child(node);
  text_node_ = node;
  text_start_ = nullptr;
  shared_text_ = false;
  return std::nullopt;
}

void XmlTreeBuilder::own_text() {
  const std::size_t size = text_node_->text_size_;
  text_start_ = document_.arena_.reserve_text(nullptr, 0, size);
  xml_copy_bytes(text_start_, text_node_->text_, size);
  document_.arena_.add_text(size);
  text_node_->text_ = text_start_;
  shared_text_ = false;
}

void XmlTreeBuilder::finish_text() {
  if (!text_node_) return;
  const std::size_t size = text_node_->text_size_;
  if (!shared_text_ && size > 0 && size <= kRememberedSize) {
    const char* stored = recall({text_start_, size}, text_start_);
    if (stored != text_start_) {
      document_.arena_.release_text(size);
      text_node_->text_ = stored;
    }
  }
  text_node_ = nullptr;
}

std::optional<XmlError> XmlTreeBuilder::add_text(std::string_view source) {
  if (open_.empty()) return std::nullopt;
  if (!text_node_) {
    if (auto error = begin_text()) return error;
    const std::string_view shared = shared_indentation(source);
    if (!shared.empty()) {
      text_node_->text_ = shared.data();
      text_node_->text_size_ = size32(shared.size());
      shared_text_ = true;
      return std::nullopt;
    }
  }
  if (shared_text_) own_text();
  const std::size_t size = text_node_->text_size_;
  text_start_ = document_.arena_.reserve_text(text_start_, size, source.size());
  const std::size_t written = xml_normalize_newlines(source, text_start_ + size);
  document_.arena_.add_text(written);
  text_node_->text_ = text_start_;
  text_node_->text_size_ = size32(size + written);
  return std::nullopt;
}

std::optional<XmlError> XmlTreeBuilder::add_text_bytes(std::string_view bytes) {
  if (open_.empty()) return std::nullopt;
  if (!text_node_) {
    if (auto error = begin_text()) return error;
  }
  if (shared_text_) own_text();
  const std::size_t size = text_node_->text_size_;
  text_start_ = document_.arena_.reserve_text(text_start_, size, bytes.size());
  xml_copy_bytes(text_start_ + size, bytes.data(), bytes.size());
  document_.arena_.add_text(bytes.size());
  text_node_->text_ = text_start_;
  text_node_->text_size_ = size32(size + bytes.size());
  return std::nullopt;
}

std::optional<XmlError> XmlTreeBuilder::add_cdata(std::string_view content) {
  if (open_.empty()) return std::nullopt;
  finish_text();
  if (auto error = count_node()) return error;
  auto* node = new (document_.arena_.allocate(sizeof(XmlNode))) XmlNode(XmlNodeKind::Cdata);
  char* text = document_.arena_.reserve_text(nullptr, 0, content.size());
  const std::size_t written = xml_normalize_newlines(content, text);
  document_.arena_.add_text(written);
  node->text_ = text;
  node->text_size_ = size32(written);
  append_child(node);
  return std::nullopt;
}

std::optional<XmlError> XmlTreeBuilder::add_comment(std::string_view content) {
  if (open_.empty()) return std::nullopt;
  finish_text();
  if (auto error = count_node()) return error;
  auto* node = new (document_.arena_.allocate(sizeof(XmlNode))) XmlNode(XmlNodeKind::Comment);
  node->text_ = document_.arena_.copy_text(content);
  node->text_size_ = size32(content.size());
  append_child(node);
  return std::nullopt;
}

std::optional<XmlError> XmlTreeBuilder::add_processing_instruction(std::string_view target,
                                                                   std::string_view data) {
  if (open_.empty()) return std::nullopt;
  finish_text();
  if (auto error = count_node()) return error;
  auto* node =
      new (document_.arena_.allocate(sizeof(XmlProcessingInstruction))) XmlProcessingInstruction();
  node->text_ = document_.arena_.copy_text(target);
  node->text_size_ = size32(target.size());
  node->data_ = document_.arena_.copy_text(data);
  node->extra_size_ = size32(data.size());
  append_child(node);
  return std::nullopt;
}

std::expected<XmlDocument, XmlError> XmlTreeBuilder::finish() {
  while (!open_.empty()) {
    if (auto error = close_element()) return std::unexpected(std::move(*error));
  }
  if (!root_) return std::unexpected(XmlError{XmlErrorKind::NoRoot, 0, {}});
  document_.root_ = root_;
  return std::move(document_);
}

}  // namespace kestrova
