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

}  // namespace

XmlTreeBuilder::XmlTreeBuilder(const XmlReadOptions& options, XmlInputText text)
    : options_(options), text_(text.data()), size_(text.size) {
  document_.text_ = std::move(text.block);
}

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
    parent.last_child->next_ = node;
  } else {
    parent.element->first_child_ = node;
  }
  parent.last_child = node;
}

std::optional<XmlError> XmlTreeBuilder::open_element(
    std::size_t pos, std::string_view raw_name, std::string_view name,
    std::span<const XmlAttributeDraft> attributes) {
  if (root_) return XmlError{XmlErrorKind::Syntax, pos, "more than one root element"};
  if (++elements_ > options_.max_elements) {
    return limit(XmlErrorKind::TooManyElements, options_.max_elements);
  }
  attributes_ = saturating_add<std::uint64_t>(attributes_, attributes.size());
  if (attributes_ > options_.max_attributes) {
    return limit(XmlErrorKind::TooManyAttributes, options_.max_attributes);
  }
  finish_text();
  auto* element = new (document_.arena_.allocate(sizeof(XmlElement))) XmlElement();
  element->text_ = name.data();
  element->text_size_ = size32(name.size());
  if (!attributes.empty()) {
    auto* stored = static_cast<XmlAttribute*>(
        document_.arena_.allocate(attributes.size() * sizeof(XmlAttribute)));
    for (std::size_t i = 0; i < attributes.size(); ++i) {
      XmlAttribute* a = new (stored + i) XmlAttribute();
      a->name_ = attributes[i].name.data();
      a->name_size_ = size32(attributes[i].name.size());
      a->value_ = attributes[i].value.data();
      a->value_size_ = size32(attributes[i].value.size());
    }
    element->attributes_ = stored;
    element->extra_size_ = size32(attributes.size());
  }
  if (!open_.empty()) append_child(element);
  open_.push_back({element, nullptr, raw_name});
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
  const XmlNode** link = &element->first_child_;
  while (*link) {
    const XmlNode* node = *link;
    if (node->kind() == XmlNodeKind::Text && trim_unicode_space(node->text()).empty()) {
      *link = node->next_;
      --nodes_;
    } else {
      link = &const_cast<XmlNode*>(node)->next_;
    }
  }
}

std::optional<XmlError> XmlTreeBuilder::begin_text(const char* source) {
  if (auto error = count_node()) return error;
  auto* node = new (document_.arena_.allocate(sizeof(XmlNode))) XmlNode(XmlNodeKind::Text);
  node->text_ = source;
  append_child(node);
  text_node_ = node;
  spilled_ = false;
  return std::nullopt;
}

void XmlTreeBuilder::finish_text() {
  if (text_node_ && spilled_) {
    text_node_->text_ = document_.arena_.copy_text(spill_);
    text_node_->text_size_ = size32(spill_.size());
    spill_.clear();
  }
  text_node_ = nullptr;
  spilled_ = false;
}

std::optional<XmlError> XmlTreeBuilder::add_text(std::string_view source) {
  if (open_.empty()) return std::nullopt;
  if (!text_node_) {
    if (auto error = begin_text(source.data())) return error;
  }
  if (spilled_) {
    const std::size_t at = spill_.size();
    spill_.resize(at + source.size());
    spill_.resize(at + xml_normalize_newlines(source, spill_.data() + at));
    return std::nullopt;
  }
  char* end = const_cast<char*>(text_node_->text_) + text_node_->text_size_;
  text_node_->text_size_ += size32(xml_normalize_newlines(source, end));
  return std::nullopt;
}

std::optional<XmlError> XmlTreeBuilder::add_text_bytes(std::string_view source,
                                                       std::string_view bytes) {
  if (open_.empty()) return std::nullopt;
  if (!text_node_) {
    if (auto error = begin_text(source.data())) return error;
  }
  if (spilled_) {
    spill_.append(bytes);
    return std::nullopt;
  }
  char* end = const_cast<char*>(text_node_->text_) + text_node_->text_size_;
  if (end != bytes.data()) std::memmove(end, bytes.data(), bytes.size());
  text_node_->text_size_ += size32(bytes.size());
  return std::nullopt;
}

std::optional<XmlError> XmlTreeBuilder::add_text_spilled(std::string_view bytes) {
  if (open_.empty()) return std::nullopt;
  if (!text_node_) {
    if (auto error = begin_text(nullptr)) return error;
  }
  if (!spilled_) {
    spill_.assign(text_node_->text());
    spilled_ = true;
  }
  spill_.append(bytes);
  return std::nullopt;
}

std::optional<XmlError> XmlTreeBuilder::add_cdata(std::string_view content) {
  if (open_.empty()) return std::nullopt;
  finish_text();
  if (auto error = count_node()) return error;
  auto* node = new (document_.arena_.allocate(sizeof(XmlNode))) XmlNode(XmlNodeKind::Cdata);
  node->text_ = content.data();
  node->text_size_ = size32(content.size());
  append_child(node);
  return std::nullopt;
}

std::optional<XmlError> XmlTreeBuilder::add_comment(std::string_view content) {
  if (open_.empty()) return std::nullopt;
  finish_text();
  if (auto error = count_node()) return error;
  auto* node = new (document_.arena_.allocate(sizeof(XmlNode))) XmlNode(XmlNodeKind::Comment);
  node->text_ = content.data();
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
  node->text_ = target.data();
  node->text_size_ = size32(target.size());
  node->data_ = data.data();
  node->extra_size_ = size32(data.size());
  append_child(node);
  return std::nullopt;
}

std::string_view XmlTreeBuilder::keep(std::string_view text) {
  return {document_.arena_.copy_text(text), text.size()};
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
