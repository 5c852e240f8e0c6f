#pragma once
// Small display lists for the renderer's tests.

#include <oneapi/tbb/task_arena.h>

#include <utility>
#include <vector>

#include "doc/display_list.hpp"
#include "doc/document.hpp"
#include "render/render_image.hpp"

namespace kestrova::test {

inline Shared<Path> rect_path(float x0, float y0, float x1, float y1) {
  Path p;
  p.move_to({x0, y0});
  p.line_to({x1, y0});
  p.line_to({x1, y1});
  p.line_to({x0, y1});
  p.close();
  return Shared<Path>::make(std::move(p));
}

inline Shared<Path> polygon_path(const std::vector<Vec2>& pts, bool closed = true) {
  Path p;
  p.move_to(pts.front());
  for (std::size_t i = 1; i < pts.size(); ++i)
    p.line_to(pts[i]);
  if (closed) p.close();
  return Shared<Path>::make(std::move(p));
}

inline DisplayItem solid_item(Shared<Path> path, Rgba color) {
  DisplayItem item;
  item.path = std::move(path);
  item.fill = SolidPaint{color};
  return item;
}

inline Stroke make_stroke(float width, Rgba color, LineCap cap = LineCap::butt,
                          LineJoin join = LineJoin::miter, Dash dash = SolidDash{}) {
  Stroke s;
  s.color = color;
  s.width = width;
  s.style.cap = cap;
  s.style.join = join;
  s.style.miter_limit = 4;
  s.style.dash = std::move(dash);
  return s;
}

inline RenderParams params(std::uint32_t w, std::uint32_t h) {
  RenderParams p;
  p.width = w;
  p.height = h;
  return p;
}

inline Pixmap render(const DisplayList& list, const RenderParams& p) {
  auto result = render_image(list, p);
  return result ? std::move(result->first) : Pixmap{};
}

inline Pixmap render_with_threads(const DisplayList& list, const RenderParams& p, int threads) {
  tbb::task_arena arena(threads);
  Pixmap out;
  arena.execute([&] { out = render(list, p); });
  return out;
}

}  // namespace kestrova::test
