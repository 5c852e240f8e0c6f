#pragma once
// Whether the menu shows Soften Fill Edges and Expand Fill as available:
// only the top level of the selection counts, and of a shape only its fill.

#include <span>

namespace kestrova {

struct Element;
struct Engine;

// A selected shape with a solid or gradient fill.
bool can_soften_fill_edges(std::span<const Element* const> selected);
// A selected shape with any fill, a bitmap fill included.
bool can_expand_fill(std::span<const Element* const> selected);

// The same over the engine's selection at its current frame.
bool can_soften_fill_edges(const Engine& engine);
bool can_expand_fill(const Engine& engine);

}  // namespace kestrova
