#pragma once
// viewBox values and fitting a view box into a viewport under
// preserveAspectRatio.

#include <optional>
#include <string_view>

#include "libs/svg/transform_list.hpp"

namespace kestrova {

struct Affine;
struct Rect;

struct SvgViewBox {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const SvgViewBox&) const = default;
};

std::optional<SvgViewBox> parse_view_box(std::string_view text);
// The view box as a rectangle of 32-bit floats, each axis ordered.
std::optional<Rect> parse_view_box_rect(std::string_view text);

SvgTransform viewport_transform(const SvgViewBox& box, double width, double height,
                                std::string_view preserve_aspect_ratio);
// For nested viewports: 32-bit, the identity when not finite.
Affine nested_viewport_transform(const Rect& box, float width, float height,
                                 std::string_view preserve_aspect_ratio);

// The drawing size and root transform a root element's attributes give.
struct SvgRootViewport {
  float width = 300, height = 150;            // the drawing size
  float base_width = 300, base_height = 150;  // what percentages refer to
  SvgTransform transform;                     // already checked to be finite in 32-bit
};
SvgRootViewport svg_root_viewport(std::optional<std::string_view> view_box,
                                  std::optional<std::string_view> width,
                                  std::optional<std::string_view> height,
                                  std::optional<std::string_view> preserve_aspect_ratio);

}  // namespace kestrova
