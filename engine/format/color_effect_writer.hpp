#pragma once
// The stored form of an element's colour effect. Every effect is first put
// as an alpha and a tint; `style` is added whenever those three keys alone
// would read back as another effect, and the effect's own numbers
// (`brightness`, or `multiply` and `offset`) follow for the kinds that have
// them.

#include "engine/format/color_effect_record.hpp"

namespace kestrova {

class DocJsonWriter;

// The numbers are the effect's own, unclamped (a non-finite one is written
// as 0.0 by the number rule).
Wire color_effect_to_wire(const ColorEffect& effect);
void write_wire(DocJsonWriter& w, const Wire& wire);
void write_color_effect(DocJsonWriter& w, const ColorEffect& effect);

}  // namespace kestrova
