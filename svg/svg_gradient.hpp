#pragma once
// Paint values resolved into document paints: colours, gradients with their
// href chains, and the strokes of shapes.

#include <optional>

#include "doc/paint.hpp"
#include "doc/stroke.hpp"
#include "geom/vec2.hpp"
#include "svg/svg_paint.hpp"

namespace kestrova {

struct SvgImporter;
struct SvgStyle;

std::optional<Paint> resolve_svg_paint(SvgImporter& importer, const SvgPaint& paint, float opacity,
                                       const SvgStyle& style, const Rect& bounds);
std::optional<Stroke> resolve_svg_stroke(SvgImporter& importer, const SvgStyle& style,
                                         const Rect& bounds);

}  // namespace kestrova
