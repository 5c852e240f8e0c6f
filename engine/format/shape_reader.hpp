#pragma once
// Reader of a vector shape: its outline (a path reference), fill, stroke,
// fill rule, raw-shape flag and asset warp.

#include "doc/document.hpp"

namespace kestrova {

class Cursor;

// Only `path` is required; nothing is limited beyond the JSON kinds (the
// stroke is normalised as every stored stroke is).
void doc_read_shape(Cursor& c, Shape& out);

}  // namespace kestrova
