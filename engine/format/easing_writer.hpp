#pragma once
// The file form of an ease: a preset's name as a bare string; Classic,
// CubicBezier, Custom and Sampled as an object whose one key is the kind's
// name, holding the data.

namespace kestrova {

class DocJsonWriter;
struct Easing;

void write_easing(DocJsonWriter& w, const Easing& easing);

}  // namespace kestrova
