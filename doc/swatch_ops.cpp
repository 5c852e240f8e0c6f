#include "doc/swatch_ops.hpp"

#include <utility>
#include <variant>

#include "doc/equality_guard.hpp"
#include "doc/library_ops.hpp"
#include "doc/paint_ops.hpp"

namespace kestrova {
namespace {

KESTROVA_COMPARES_ALL_FIELDS(Rgba, 4, 16);
bool colors_equal(const Rgba& a, const Rgba& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

KESTROVA_COMPARES_ALL_FIELDS(GradientStop, 2, 20);
bool stops_equal(const std::vector<GradientStop>& a, const std::vector<GradientStop>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!(a[i].offset == b[i].offset) || !colors_equal(a[i].color, b[i].color)) return false;
  }
  return true;
}

KESTROVA_COMPARES_ALL_FIELDS(SwatchLinear, 3, 32);
template <class Gradient>
bool ramps_equal(const Gradient& a, const Gradient& b) {
  return a.spread == b.spread && stops_equal(a.stops, b.stops) && a.linear_rgb == b.linear_rgb;
}

}  // namespace

Swatch swatch_new(std::string_view name, SwatchPaint paint) {
  return Swatch{clean_item_name(name), std::move(paint)};
}

std::optional<Swatch> swatch_sanitized(const Swatch& swatch) {
  std::optional<SwatchPaint> paint = swatch_paint_sanitized(swatch.paint);
  if (!paint) return std::nullopt;
  return Swatch{clean_item_name(swatch.name), std::move(*paint)};
}

KESTROVA_COMPARES_ALL_KINDS(SwatchPaint, 3);
KESTROVA_COMPARES_ALL_FIELDS(SwatchSolid, 1, 16);
KESTROVA_COMPARES_ALL_FIELDS(SwatchRadial, 4, 32);
bool swatch_paint_equal(const SwatchPaint& a, const SwatchPaint& b) {
  if (a.index() != b.index()) return false;
  if (const auto* s = std::get_if<SwatchSolid>(&a)) {
    return colors_equal(s->color, std::get<SwatchSolid>(b).color);
  }
  if (const auto* l = std::get_if<SwatchLinear>(&a)) {
    return ramps_equal(*l, std::get<SwatchLinear>(b));
  }
  const auto& ra = std::get<SwatchRadial>(a);
  const auto& rb = std::get<SwatchRadial>(b);
  return ramps_equal(ra, rb) && ra.focal == rb.focal;
}

}  // namespace kestrova
