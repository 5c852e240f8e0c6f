#include "engine/commands/paint_settings.hpp"

#include <variant>

#include "doc/paint_ops.hpp"
#include "doc/stroke_ops.hpp"
#include "doc/width_profile.hpp"

namespace kestrova {

WidthProfile stroke_width_profile(const DrawStyle& style) {
  if (style.profile) return style.profile;
  return width_profile_preset(style.profile_preset);
}

Stroke stroke_for_paint_width(const DrawStyle& style, Rgba color, float width) {
  Stroke stroke;
  stroke.color = color;
  stroke.width = width;
  WidthProfile profile = stroke_width_profile(style);
  if (profile && !width_points_uniform(*profile)) stroke.profile = std::move(profile);
  StrokeStyle wanted;
  wanted.cap = style.cap;
  wanted.join = style.join;
  wanted.miter_limit = style.miter_limit;
  wanted.dash = style.dash;  // a dashed pattern shares its list of lengths
  return stroke_sanitized(stroke, wanted);
}

void set_profile_preset(DrawStyle& style, std::uint8_t preset) {
  style.profile_preset = preset;
  style.profile = WidthProfile{};
}

Paint fit_paint_to_shape(const DrawStyle& style, const Affine& transform, const Rect& box) {
  const Paint paint = style.fill_paint ? *style.fill_paint : Paint{SolidPaint{style.fill}};
  if (style.lock_fill || std::holds_alternative<SolidPaint>(paint))
    return paint_transform(paint, transform);
  return paint_fit_to_bounds(paint, box);
}

void set_fill_paint(DrawStyle& style, Rgba color) {
  style.fill = color;
  style.fill_paint.reset();
}

}  // namespace kestrova
