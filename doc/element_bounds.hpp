#pragma once
// The visual box of a placed element, nested content included, and the
// expansion of groups into their placed members.
//
// Nested content is walked to a depth of 32 under a work budget, so a symbol
// that places itself, or a library of millions of elements, still answers in
// bounded time.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/shared.hpp"
#include "geom/affine.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

struct Document;
struct Element;
struct Placement;  // doc/library_ops.hpp

// Groups and symbols nested deeper than this are not walked.
inline constexpr std::uint32_t kMaxElementNesting = 32;
inline constexpr std::uint32_t kBoundsBudgetUnits = 1'000'000;

// The work budget of one bounds computation, shared by all its levels. Once
// exhausted it stays so, and every further call with it answers at once.
struct BoundsBudget {
  std::uint32_t remaining = kBoundsBudgetUnits;
  bool exhausted = false;
};

// The box of everything `element` draws, mapped by `transform` (applied to
// the element's content directly: pass the element's own transform, composed
// with its containers'). Shapes count their control points and the reach of
// their stroke; texts their box; groups and instances what they hold. Empty
// when nothing is drawn, too deep or out of budget; an instance that runs out
// while its layers are walked keeps what it gathered. The document supplies
// the symbols instances refer to.
Rect element_bounds(const Document& doc, const Element& element, const Affine& transform,
                    std::uint32_t depth, BoundsBudget& budget);

// The element as `placement` shows it: without one, the same shared record;
// with one, a new record with the element's own transform applied first, then
// the placement's, and its colour effect inside the placement's.
Shared<Element> element_placed_under(const std::optional<Placement>& placement,
                                     const Shared<Element>& element);

// The elements with every group replaced by its placed members, groups inside
// groups too; a group 32 or more levels down is left out with its members. A
// list without groups comes back as it is, same buffer and same records.
std::vector<Shared<Element>> expand_group_elements(std::vector<Shared<Element>> elements);

}  // namespace kestrova
