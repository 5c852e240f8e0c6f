#include <cmath>

#include "geom/path.hpp"
#include "libs/svg/elliptical_arc.hpp"
#include "libs/svg/path_data.hpp"

namespace kestrova {
namespace {

Vec2 f32(SvgPoint p) {
  return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

void append_subpath(Path& path, const SvgSubpath& sub) {
  path.move_to(f32(sub.start));
  SvgPoint current = sub.start;
  for (const SvgSegment& seg : sub.segments) {
    switch (seg.kind) {
      case SvgSegment::Kind::Line:
        path.line_to(f32(seg.p[0]));
        break;
      case SvgSegment::Kind::Quad:
        path.quad_to(f32(seg.p[0]), f32(seg.p[1]));
        break;
      case SvgSegment::Kind::Cubic:
        path.cubic_to(f32(seg.p[0]), f32(seg.p[1]), f32(seg.p[2]));
        break;
      case SvgSegment::Kind::Arc:
        elliptical_arc_to_cubics(path, current, seg.rx, seg.ry, seg.rotation, seg.large_arc,
                                 seg.sweep, seg.p[0]);
        break;
    }
    current = seg.end();
  }
  if (sub.closed) path.close();
}

}  // namespace

std::expected<Path, std::string> svg_path_data_parse(std::string_view text) {
  const std::size_t first = text.find_first_not_of("\t\n\r ");
  if (first != std::string_view::npos && text[first] != 'M' && text[first] != 'm') {
    return std::unexpected("path data must start with moveto");
  }
  auto subpaths = parse_path_data(text);
  if (!subpaths) return std::unexpected(std::move(subpaths.error()));
  Path path;
  for (const SvgSubpath& sub : *subpaths)
    append_subpath(path, sub);
  for (Vec2 p : path.points()) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      return std::unexpected("path data has a number too large to draw");
    }
  }
  return path;
}

}  // namespace kestrova
