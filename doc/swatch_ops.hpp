#pragma once
// Swatches as the swatch commands make and clean them, and the paint
// equality the repair pass compares swatches by.

#include <optional>
#include <string_view>

#include "doc/document.hpp"

namespace kestrova {

// The name cleaned as a free name (at most 128 characters); the paint as given.
Swatch swatch_new(std::string_view name, SwatchPaint paint);

// The name cleaned as above and the paint repaired; none when the paint is a
// gradient that cannot keep two stops.
std::optional<Swatch> swatch_sanitized(const Swatch& swatch);

// Same kind and equal numbers, float by float (a NaN is never equal, so a
// paint holding one is not equal to itself); gradient geometry is not part
// of a swatch paint.
bool swatch_paint_equal(const SwatchPaint& a, const SwatchPaint& b);

}  // namespace kestrova
