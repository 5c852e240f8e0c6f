#pragma once
// Readers of the elements placed on a keyframe: the element record, its kind
// (externally tagged: "Camera", or a one-key object holding the variant's
// data), its colour effect, and the loop, blend and fill-rule names.

#include <vector>

#include "base/shared.hpp"
#include "doc/color_effect.hpp"
#include "doc/document.hpp"

namespace kestrova {

class Cursor;

// Each element in its own shared record, in document order.
std::vector<Shared<Element>> doc_read_elements(Cursor& c);
void doc_read_element_kind(Cursor& c, ElementKind& out);
// A `Wire` record turned into the model's effect and bounded.
ColorEffect doc_read_wire(Cursor& c);
LoopMode doc_read_loop_mode(Cursor& c);
BlendMode doc_read_blend_mode(Cursor& c);
FillRule doc_read_fill_rule(Cursor& c);

}  // namespace kestrova
