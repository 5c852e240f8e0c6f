#pragma once
// The outline sink every glyph outline passes through on its way to a Path.
// The outline reader hands points y-up at the drawing size; the pen stores
// them y-down around `origin`, the glyph's pen position on the baseline.

#include "geom/vec2.hpp"

namespace kestrova {

class Path;

struct GlyphPen {
  Path* path = nullptr;
  Vec2 origin;

  void move_to(float x, float y);
  void line_to(float x, float y);
  void quad_to(float cx, float cy, float x, float y);
  void curve_to(float c1x, float c1y, float c2x, float c2y, float x, float y);
  void close();

 private:
  Vec2 map(float x, float y) const { return {origin.x + x, origin.y - y}; }
};

}  // namespace kestrova
