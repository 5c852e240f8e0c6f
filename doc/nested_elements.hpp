#pragma once
// Elements as they show once groups are opened, and the program's one
// Base64 codec (the standard alphabet, padded, no line breaks).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

// Every 3 bytes become 4 characters; a final 1 or 2 bytes become 2 or 3
// characters and "==" or "=".
std::string base64_encode(std::span<const std::uint8_t> bytes);

// None when the text is not valid Base64. Tab, line feed, form feed,
// carriage return and space are ignored wherever they stand.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

// Ends the path-table scope of the calling thread (see doc/path_table.hpp).
void clear_path_table();

}  // namespace kestrova
