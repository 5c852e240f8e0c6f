#pragma once
// The file form of a vector shape: path (a path-table index while a file is
// written, else path text), fill paint or null, stroke or null, fill rule,
// then `merge` and `warp` only when set. Also the paint, stroke, gradient
// stop and warp records it is made of.

#include <vector>

#include "doc/paint.hpp"

namespace kestrova {

class DocJsonWriter;
struct Shape;
struct Stroke;
struct Warp;

void write_shape(DocJsonWriter& w, const Shape& shape);
// {"Solid": rgba}, {"Linear": {...}}, {"Radial": {...}} or {"Bitmap": {...}}.
void write_paint(DocJsonWriter& w, const Paint& paint);
// color, width, then `profile` when there is one and `style` unless it is
// the default style (round caps and joins, miter limit 3, solid).
void write_stroke(DocJsonWriter& w, const Stroke& stroke);
void write_warp(DocJsonWriter& w, const Warp& warp);
// The array of {"offset", "color"} objects, `[]` when empty.
void write_gradient_stops(DocJsonWriter& w, const std::vector<GradientStop>& stops);

}  // namespace kestrova
