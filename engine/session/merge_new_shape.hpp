#pragma once
// Merge drawing's entry for shapes that join the current keyframe's raw
// drawing (newly drawn ones, released floating ones).

#include <vector>

#include "base/command_error.hpp"
#include "base/shared.hpp"

namespace kestrova {

struct Element;
struct Engine;

// Puts the shapes into the current keyframe's drawing, above what is there.
// Cutting and joining them with the raw shapes they overlap is the drawing
// commands' part and not done here yet.
CommandExpected<void> merge_new_shape(Engine& engine, std::vector<Shared<Element>> shapes);

}  // namespace kestrova
