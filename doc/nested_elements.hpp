#pragma once
// Elements as they show once groups are opened.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/shared.hpp"
#include "doc/color_effect.hpp"
#include "geom/affine.hpp"

namespace kestrova {

struct Element;

// Appends the leaf elements `elements` show to `out`: a group is replaced by
// its members, placed through the group, recursively; a group at `depth` 32
// or more is left out with everything in it. Without a parent transform an
// element is appended as the same shared record; with one, as a copy whose
// transform and colour effect are composed with the parent's. Callers pass
// no parent and depth 0.
void collect_nested_elements(std::span<const Shared<Element>> elements,
                             const std::optional<Affine>& parent_transform,
                             const ColorEffect& parent_color, std::uint32_t depth,
                             std::vector<Shared<Element>>& out);

// The list with every group replaced by its placed members, as above. A list
// without groups comes back as it is.
std::vector<Shared<Element>> flatten_group_elements(std::vector<Shared<Element>> elements);

}  // namespace kestrova
