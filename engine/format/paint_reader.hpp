#pragma once
// Readers of fills and ramps: a shape's paint (tagged by its one key), the
// swatch list with its paints (tagged by `type`, so buffered first), gradient
// stop lists and spread names in both the text and the buffered forms, and
// the two small values of buffered filter entries (bevel side, quality).

#include <cstdint>
#include <optional>
#include <vector>

#include "doc/document.hpp"
#include "doc/filter.hpp"

namespace kestrova {

class Cursor;
struct Content;

// Null: none.
std::optional<Paint> doc_read_opt_paint(Cursor& c);
Paint doc_read_paint(Cursor& c);

std::vector<Swatch> doc_read_swatches(Cursor& c);
SwatchPaint doc_read_swatch_paint(Cursor& c);

// Kept as read: neither sorted nor checked. The same readers serve the
// buffered form, whose own messages come from the cursor's source.
std::vector<GradientStop> doc_read_gradient_stops(Cursor& c);
std::vector<GradientStop> doc_read_gradient_stops_buffered(const Content& value);
Spread doc_read_gradient_spread(Cursor& c);
Spread doc_read_gradient_spread_buffered(const Content& value);
FilterSide doc_read_bevel_side_buffered(const Content& value);
std::uint8_t doc_json_read_u8_buffered(const Content& value);

}  // namespace kestrova
