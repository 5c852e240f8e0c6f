#include "text/glyph_pen.hpp"

#include "geom/path.hpp"

namespace kestrova {

void GlyphPen::move_to(float x, float y) {
  path->move_to(map(x, y));
}

void GlyphPen::line_to(float x, float y) {
  path->line_to(map(x, y));
}

void GlyphPen::quad_to(float cx, float cy, float x, float y) {
  path->quad_to(map(cx, cy), map(x, y));
}

void GlyphPen::curve_to(float c1x, float c1y, float c2x, float c2y, float x, float y) {
  path->cubic_to(map(c1x, c1y), map(c2x, c2y), map(x, y));
}

void GlyphPen::close() {
  path->close();
}

}  // namespace kestrova
