#pragma once
// Value rules of fills and swatch paints: stop repair, the gradient matrix
// that places a paint's unit figure in the shape, fitting, transforming and
// blending. All pure.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "doc/paint.hpp"
#include "geom/affine.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

// At most this many stops survive a repair.
inline constexpr std::size_t kMaxGradientStops = 15;

// A library bitmap's size in pixels; bitmap paints need it to place their
// unit square.
struct BitmapSize {
  std::uint32_t w = 0;
  std::uint32_t h = 0;
};

// None for fewer than two stops; otherwise the first 15, every number
// finite (else 0) and in 0..1, stably sorted by offset in total order.
std::optional<std::vector<GradientStop>> gradient_stops_sanitized(
    std::span<const GradientStop> stops);

// None when a gradient's stops cannot be repaired (the swatch is dropped).
std::optional<SwatchPaint> swatch_paint_sanitized(const SwatchPaint& paint);

// None for a bitmap fill, which can't be a swatch.
std::optional<SwatchPaint> swatch_paint_from_paint(const Paint& paint);

// Maps the paint's unit figure (the segment (-1,0)-(1,0), the unit circle or
// the square (-1,-1)-(1,1)) into shape space. None for a solid paint, and
// for a bitmap paint without a size.
std::optional<Affine> paint_gradient_matrix(const Paint& paint,
                                            std::optional<BitmapSize> bitmap_size = {});

// The inverse of paint_gradient_matrix: the paint's geometry rebuilt from G.
// A non-finite G, a solid paint, or a bitmap paint without a usable size
// gives the paint unchanged.
Paint paint_with_gradient_matrix(const Paint& paint, const Affine& g,
                                 std::optional<BitmapSize> bitmap_size = {});

// The paint after its shape has been mapped by t.
Paint paint_transform(const Paint& paint, const Affine& t);

// Places a new fill over a box; unchanged unless the box is finite and
// non-empty on both axes.
Paint paint_fit_to_bounds(const Paint& paint, const Rect& box);

// The one colour that stands for a paint (eyedropper, single-colour fills).
Rgba paint_representative_color(const Paint& paint);

// The in-between fill of a shape tween; t is not clamped. Paints of
// different shape blend to a copy of `a`.
Paint paint_lerp(const Paint& a, const Paint& b, float t);

// A copy with its own stop list.
Paint paint_clone(const Paint& paint);

}  // namespace kestrova
