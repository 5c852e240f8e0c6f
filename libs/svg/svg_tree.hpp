#pragma once
// The element tree an SVG import walks. Names, values and texts are views
// into storage the tree owns; children of a node lie side by side. Inside
// the text-bearing elements each text run is also a child named "#text".

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "libs/svg/svg_errors.hpp"

namespace kestrova {

class XmlAttribute;

struct SvgNode {
  std::string_view name;  // as written, prefix included
  std::span<const XmlAttribute> attributes;
  std::span<const SvgNode> children;
  std::string_view text;  // direct text and CDATA, joined
};

// The attribute of exactly this name; a repeated name gives its last value.
std::optional<std::string_view> svg_attr(const SvgNode& node, std::string_view name);

class SvgTree {
 public:
  struct Storage;
  SvgTree(SvgTree&&) noexcept;
  SvgTree& operator=(SvgTree&&) noexcept;
  ~SvgTree();
  const SvgNode& root() const { return *root_; }
  // Nodes made, "#text" nodes included.
  std::uint64_t node_count() const;

 private:
  friend std::expected<SvgTree, SvgXmlError> svg_parse_xml_tree(std::string_view text);
  SvgTree();
  std::unique_ptr<Storage> storage_;
  const SvgNode* root_ = nullptr;
};

inline constexpr std::uint64_t kSvgTreeNodeBudget = 4'000'000;

std::expected<SvgTree, SvgXmlError> svg_parse_xml_tree(std::string_view text);

}  // namespace kestrova
