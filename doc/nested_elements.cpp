#include "doc/nested_elements.hpp"

#include "doc/document.hpp"
#include "doc/element_bounds.hpp"
#include "doc/library_ops.hpp"

namespace kestrova {

void collect_nested_elements(std::span<const Shared<Element>> elements,
                             const std::optional<Affine>& parent_transform,
                             const ColorEffect& parent_color, std::uint32_t depth,
                             std::vector<Shared<Element>>& out) {
  std::optional<Placement> placement;
  if (parent_transform) placement = Placement{*parent_transform, parent_color};
  collect_placed_members(elements, placement, depth, out);
}

std::vector<Shared<Element>> flatten_group_elements(std::vector<Shared<Element>> elements) {
  return expand_group_elements(std::move(elements));
}

}  // namespace kestrova
