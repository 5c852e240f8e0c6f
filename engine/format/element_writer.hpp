#pragma once
// The file forms of the things placed on a keyframe: the element record
// (id, name, transform, colour effect, kind; all five always) and its kind,
// externally tagged: the bare string "Camera", or an object whose one key,
// "Shape", "Symbol", "Text" or "Group", holds the variant's record.

#include "doc/document.hpp"

namespace kestrova {

class DocJsonWriter;

void write_element(DocJsonWriter& w, const Element& element);
void write_element_kind(DocJsonWriter& w, const ElementKind& kind);
// symbol, loop_mode, first_frame, then blend, filters, events and pivot
// when they differ from their defaults.
void write_symbol_instance(DocJsonWriter& w, const SymbolInstance& instance);

}  // namespace kestrova
