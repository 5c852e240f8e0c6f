#include "engine/commands/fill_kind.hpp"

#include <utility>
#include <variant>

namespace kestrova {
namespace {

constexpr Rgba kOpaqueBlack{0, 0, 0, 1};
constexpr Rgba kOpaqueWhite{1, 1, 1, 1};
constexpr Rgba kBitmapGrey{128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1};

FillKind kind_of(const Paint& paint) {
  switch (paint.index()) {
    case 0:
      return FillKind::Solid;
    case 1:
      return FillKind::Linear;
    case 2:
      return FillKind::Radial;
    default:
      return FillKind::Bitmap;
  }
}

const std::vector<GradientStop>* gradient_stops(const Paint& paint) {
  if (const auto* linear = std::get_if<LinearGradient>(&paint)) return &linear->stops;
  if (const auto* radial = std::get_if<RadialGradient>(&paint)) return &radial->stops;
  return nullptr;
}

Rgba solid_color_from(const Paint& paint) {
  if (const auto* solid = std::get_if<SolidPaint>(&paint)) return solid->color;
  if (const auto* stops = gradient_stops(paint))
    return stops->empty() ? kOpaqueBlack : stops->front().color;
  return kBitmapGrey;
}

// The ramp settings a new gradient takes over: a gradient's own, else a
// white-to-black pad ramp.
template <class Gradient>
void take_ramp(Gradient& out, const Paint& current) {
  if (const auto* linear = std::get_if<LinearGradient>(&current)) {
    out.stops = linear->stops;
    out.spread = linear->spread;
    out.linear_rgb = linear->linear_rgb;
  } else if (const auto* radial = std::get_if<RadialGradient>(&current)) {
    out.stops = radial->stops;
    out.spread = radial->spread;
    out.linear_rgb = radial->linear_rgb;
  } else {
    out.stops = {{0, kOpaqueWhite}, {1, kOpaqueBlack}};
    out.spread = Spread::pad;
    out.linear_rgb = false;
  }
}

template <class Gradient>
void apply_ramp_overrides(Gradient& out, const FillChange& change) {
  if (change.stops) out.stops = *change.stops;
  if (change.linear_rgb) out.linear_rgb = *change.linear_rgb;
  if (change.spread) out.spread = *change.spread;
}

}  // namespace

std::optional<Paint> fill_paint_of_kind(const FillChange& change, const Paint& current) {
  if (change.kind == FillKind::Solid)
    return SolidPaint{change.color ? *change.color : solid_color_from(current)};

  Paint result;
  if (change.kind == kind_of(current)) {
    result = current;
  } else if (change.kind == FillKind::Bitmap) {
    if (!change.bitmap) return std::nullopt;
    result = BitmapFill{*change.bitmap, true, Affine::identity()};
  } else if (change.kind == FillKind::Linear) {
    LinearGradient linear;
    linear.start = {-1, 0};
    linear.end = {1, 0};
    take_ramp(linear, current);
    result = std::move(linear);
  } else {
    RadialGradient radial;
    radial.center = {0, 0};
    radial.radius = 1;
    radial.focal = 0;
    radial.matrix = Affine::identity();
    take_ramp(radial, current);
    result = std::move(radial);
  }

  if (auto* linear = std::get_if<LinearGradient>(&result)) {
    apply_ramp_overrides(*linear, change);
  } else if (auto* radial = std::get_if<RadialGradient>(&result)) {
    apply_ramp_overrides(*radial, change);
    if (change.focal) radial->focal = *change.focal;
  } else if (auto* bitmap = std::get_if<BitmapFill>(&result)) {
    if (change.bitmap) bitmap->bitmap = *change.bitmap;
  }
  return result;
}

}  // namespace kestrova
