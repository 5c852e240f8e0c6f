#include "libs/svg/svg_tree.hpp"

#include <deque>
#include <string>
#include <vector>

#include "base/text_clean.hpp"
#include "libs/xml/xml_reader.hpp"

namespace kestrova {

struct SvgTree::Storage {
  explicit Storage(XmlDocument d) : doc(std::move(d)) {}
  XmlDocument doc;
  std::vector<std::unique_ptr<SvgNode[]>> blocks;
  std::deque<std::string> joined;
  std::uint64_t nodes = 0;
};

SvgTree::SvgTree() = default;
SvgTree::SvgTree(SvgTree&&) noexcept = default;
SvgTree& SvgTree::operator=(SvgTree&&) noexcept = default;
SvgTree::~SvgTree() = default;

std::uint64_t SvgTree::node_count() const {
  return storage_ ? storage_->nodes : 0;
}

std::optional<std::string_view> svg_attr(const SvgNode& node, std::string_view name) {
  for (auto it = node.attributes.rbegin(); it != node.attributes.rend(); ++it)
    if (it->name() == name) return it->value();
  return std::nullopt;
}

namespace {

bool is_text_bearing(std::string_view name) {
  return name == "text" || name == "tspan" || name == "a" || name == "textPath";
}

bool is_text_child(const XmlNode& n) {
  return n.kind() == XmlNodeKind::Text || n.kind() == XmlNodeKind::Cdata;
}

class Converter {
 public:
  explicit Converter(SvgTree::Storage& s) : s_(s) {}

  // Fills `node` from `element`; false when the node budget ran out.
  bool convert(const XmlElement& element, SvgNode& node) {
    if (++s_.nodes > kSvgTreeNodeBudget) return false;
    node.name = element.name();
    node.attributes = element.attributes();
    const bool bearing = is_text_bearing(node.name);
    std::size_t count = 0, runs = 0, elements = 0;
    const XmlNode* only_run = nullptr;
    for (const XmlNode& child : element.children()) {
      if (child.is_element()) ++count, ++elements;
      if (is_text_child(child)) ++runs, only_run = &child, count += bearing;
    }
    node.text = join_text(element, runs, only_run);
    if (elements > 0 && !bearing && trim_unicode_space(node.text).empty()) node.text = {};
    if (count == 0) return true;
    auto block = std::make_unique<SvgNode[]>(count);
    std::size_t i = 0;
    for (const XmlNode& child : element.children()) {
      if (const XmlElement* e = child.as_element()) {
        if (!convert(*e, block[i++])) return false;
      } else if (bearing && is_text_child(child)) {
        if (++s_.nodes > kSvgTreeNodeBudget) return false;
        block[i++] = SvgNode{"#text", {}, {}, child.text()};
      }
    }
    node.children = {block.get(), count};
    s_.blocks.push_back(std::move(block));
    return true;
  }

 private:
  std::string_view join_text(const XmlElement& element, std::size_t runs, const XmlNode* only) {
    if (runs == 0) return {};
    if (runs == 1) return only->text();
    std::string& out = s_.joined.emplace_back();
    for (const XmlNode& child : element.children())
      if (is_text_child(child)) out.append(child.text());
    return out;
  }

  SvgTree::Storage& s_;
};

SvgXmlError malformed(std::uint64_t offset, std::string_view detail) {
  return {SvgXmlError::Kind::XmlMalformed, offset, detail};
}

SvgXmlError map_reader_error(const XmlError& e) {
  using K = XmlErrorKind;
  switch (e.kind) {
    case K::TooLarge:
      return {SvgXmlError::Kind::XmlTooLarge, 0, {}};
    case K::TooDeep:
      return {SvgXmlError::Kind::XmlTooDeep, 0, {}};
    case K::TooManyNodes:
    case K::TooManyElements:
    case K::TooManyAttributesOnElement:
    case K::TooManyAttributes:
      return {SvgXmlError::Kind::XmlTooManyElements, 0, {}};
    case K::Doctype:
      return malformed(0, "unexpected DOCTYPE");
    case K::UnknownEntity:
      return malformed(e.number, "unknown entity");
    case K::InvalidUtf8:
      return malformed(e.number, "invalid UTF-8");
    case K::NoRoot:
      return malformed(0, "no root element");
    case K::Syntax:
      break;
  }
  if (e.text.find(kXmlDoesNotMatch) != std::string::npos)
    return malformed(e.number, "mismatched end tag");
  if (e.text.find(kXmlNotClosed) != std::string::npos)
    return malformed(e.number, "missing end tag");
  if (e.text.find(kXmlNoStartTag) != std::string::npos)
    return malformed(e.number, "unexpected end tag");
  return malformed(e.number, "invalid XML syntax");
}

// The importer's options with the tree's own limits. The per-element
// attribute limit follows the attribute guard, so a tag that guard lets
// through is not refused under a misleading "too many elements".
XmlReadOptions tree_options() {
  XmlReadOptions o = XmlReadOptions::importer();
  o.max_depth = 1'024;
  o.max_attributes_per_element = 4'096;
  o.keep_cdata = true;
  return o;
}

}  // namespace

std::expected<SvgTree, SvgXmlError> svg_parse_xml_tree(std::string_view text) {
  auto doc = xml_parse_document(text, tree_options());
  if (!doc) return std::unexpected(map_reader_error(doc.error()));
  SvgTree tree;
  tree.storage_ = std::make_unique<SvgTree::Storage>(std::move(*doc));
  auto root = std::make_unique<SvgNode[]>(1);
  Converter converter(*tree.storage_);
  if (!converter.convert(tree.storage_->doc.root(), root[0])) {
    return std::unexpected(SvgXmlError{SvgXmlError::Kind::XmlTooManyElements, 0, {}});
  }
  tree.root_ = root.get();
  tree.storage_->blocks.push_back(std::move(root));
  return tree;
}

}  // namespace kestrova
