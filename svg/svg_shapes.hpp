#pragma once
// The seven SVG shape elements as document paths in their own coordinates.

#include <optional>
#include <string_view>

#include "base/shared.hpp"
#include "geom/path.hpp"

namespace kestrova {

struct SvgImporter;
struct SvgNode;

struct SvgBasicShape {
  Shared<Path> path;
  bool fillable = true;
  Rect bounds;  // of every point, control points included
};

// Parsed once per element and shared by every reference to it; adds the
// element's note each time it is met.
std::optional<SvgBasicShape> svg_basic_shape(SvgImporter& importer, const SvgNode& element,
                                             std::string_view local);

// Numbers anywhere in a `points` attribute; other characters separate them.
std::vector<float> scan_svg_points(std::string_view text);

}  // namespace kestrova
