#include "engine/format/paint_reader.hpp"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "engine/format/buffered_value.hpp"
#include "engine/format/field_reader.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/format/value_readers.hpp"

namespace kestrova {
namespace {

constexpr RecordSpec<GradientStop, 2> kStopSpec{
    "struct GradientStop",
    {{
        field<&GradientStop::offset>("offset", kRequired),
        field<&GradientStop::color>("color", kRequired),
    }},
};

// ---- Shape paints

constexpr RecordSpec<LinearGradient, 5> kLinearSpec{
    "struct variant Paint::Linear",
    {{
        field<&LinearGradient::start>("start", kRequired),
        field<&LinearGradient::end>("end", kRequired),
        field<&LinearGradient::stops, doc_read_gradient_stops>("stops", kRequired),
        field<&LinearGradient::spread, unit_enum<kGradientSpreadNames>>("spread"),
        field<&LinearGradient::linear_rgb>("linear_rgb"),
    }},
};

constexpr RecordSpec<RadialGradient, 7> kRadialSpec{
    "struct variant Paint::Radial",
    {{
        field<&RadialGradient::center>("center", kRequired),
        field<&RadialGradient::radius>("radius", kRequired),
        field<&RadialGradient::stops, doc_read_gradient_stops>("stops", kRequired),
        field<&RadialGradient::spread, unit_enum<kGradientSpreadNames>>("spread"),
        field<&RadialGradient::linear_rgb>("linear_rgb"),
        field<&RadialGradient::focal>("focal"),
        field<&RadialGradient::matrix>("matrix"),
    }},
};

constexpr RecordSpec<BitmapFill, 3> kBitmapFillSpec{
    "struct variant Paint::Bitmap",
    {{
        field<&BitmapFill::bitmap>("bitmap", kRequired),
        field<&BitmapFill::repeat>("repeat"),
        field<&BitmapFill::matrix>("matrix"),
    }},
};

// ---- Swatch paints: bodies read from the buffered members

constexpr RecordSpec<SwatchSolid, 1> kSwatchSolidSpec{
    "struct variant SwatchPaint::Solid",
    {{
        field<&SwatchSolid::color>("color", kRequired),
    }},
};

constexpr RecordSpec<SwatchLinear, 3> kSwatchLinearSpec{
    "struct variant SwatchPaint::Linear",
    {{
        field<&SwatchLinear::stops, doc_read_gradient_stops>("stops", kRequired),
        field<&SwatchLinear::spread, unit_enum<kGradientSpreadNames>>("spread"),
        field<&SwatchLinear::linear_rgb>("linear_rgb"),
    }},
};

constexpr RecordSpec<SwatchRadial, 4> kSwatchRadialSpec{
    "struct variant SwatchPaint::Radial",
    {{
        field<&SwatchRadial::stops, doc_read_gradient_stops>("stops", kRequired),
        field<&SwatchRadial::spread, unit_enum<kGradientSpreadNames>>("spread"),
        field<&SwatchRadial::linear_rgb>("linear_rgb"),
        field<&SwatchRadial::focal>("focal"),
    }},
};

constexpr RecordSpec<Swatch, 2> kSwatchSpec{
    "struct Swatch",
    {{
        field<&Swatch::name>("name"),
        field<&Swatch::paint, doc_read_swatch_paint>("paint", kRequired),
    }},
};

// The tag's value: a string naming one of the three paints.
std::size_t swatch_paint_variant_id(Cursor& c) {
  if (c.peek_kind() != ValueKind::string) c.fail_invalid_type("variant identifier");
  const std::string_view name = c.take_string();
  for (std::size_t i = 0; i < kSwatchPaintNames.size(); ++i) {
    if (same_key(kSwatchPaintNames[i], name)) return i;
  }
  c.fail(unknown_variant(name, kSwatchPaintNames));
}

SwatchPaint read_swatch_body(std::size_t variant, const Content& body) {
  Cursor c(body);
  switch (variant) {
    case 0: {
      SwatchSolid p;
      read_record<kSwatchSolidSpec>(c, p);
      return p;
    }
    case 1: {
      SwatchLinear p;
      read_record<kSwatchLinearSpec>(c, p);
      return p;
    }
    default: {
      SwatchRadial p;
      read_record<kSwatchRadialSpec>(c, p);
      return p;
    }
  }
}

template <class T>
T read_from_buffer(const Content& value, T (*read)(Cursor&)) {
  Cursor c(value);
  return read(c);
}

std::size_t read_side(Cursor& c) {
  return doc_read_unit_variant(c, kBevelSideNames);
}

}  // namespace

std::optional<Paint> doc_read_opt_paint(Cursor& c) {
  if (c.take_null()) return std::nullopt;
  return doc_read_paint(c);
}

Paint doc_read_paint(Cursor& c) {
  const VariantTag tag = c.open_variant(kPaintNames);
  if (!tag.with_value) {
    c.fail(tag.index == 0 ? "invalid type: unit variant, expected newtype variant"
                          : "invalid type: unit variant, expected struct variant");
  }
  Paint paint;
  switch (tag.index) {
    case 0:
      paint = SolidPaint{doc_read_rgba(c)};
      break;
    case 1:
      read_record<kLinearSpec>(c, paint.emplace<LinearGradient>());
      break;
    case 2:
      read_record<kRadialSpec>(c, paint.emplace<RadialGradient>());
      break;
    default:
      read_record<kBitmapFillSpec>(c, paint.emplace<BitmapFill>());
      break;
  }
  c.close_variant(tag);
  return paint;
}

std::vector<Swatch> doc_read_swatches(Cursor& c) {
  return read_record_list<kSwatchSpec>(c);
}

SwatchPaint doc_read_swatch_paint(Cursor& c) {
  const ValueKind kind = c.peek_kind();
  if (kind != ValueKind::object && kind != ValueKind::array) {
    c.fail_invalid_type("internally tagged enum SwatchPaint");
  }
  // The tag may come after the body's keys: the body is held whole and read
  // once the tag is known. Only the tag is checked where it stands.
  Content body;
  std::optional<std::size_t> variant;
  if (c.open_record("internally tagged enum SwatchPaint") == RecordForm::object) {
    body.kind = Content::Kind::map;
    std::string_view key;
    while (c.next_key(key)) {
      if (same_key(key, "type")) {
        if (variant) c.fail_at_key(duplicate_field("type"));
        c.enter_value();
        variant = swatch_paint_variant_id(c);
        continue;
      }
      ContentEntry entry{std::string(key), {}};
      c.enter_value();
      entry.value = doc_json_read_content(c);
      body.map.push_back(std::move(entry));
    }
    if (!variant) c.fail(missing_field("type"));
  } else {
    body.kind = Content::Kind::seq;
    if (!c.next_element()) {
      c.close_array();
      c.fail(missing_field("type"));
    }
    variant = swatch_paint_variant_id(c);
    body.seq = doc_json_read_content_seq(c);
    c.close_array();
  }
  try {
    return read_swatch_body(*variant, body);
  } catch (FormatError& e) {
    // A body fault has no place of its own: it stands just after the paint.
    c.fail(std::move(e.message));
  }
}

std::vector<GradientStop> doc_read_gradient_stops(Cursor& c) {
  return read_record_list<kStopSpec>(c);
}

std::vector<GradientStop> doc_read_gradient_stops_buffered(const Content& value) {
  return read_from_buffer(value, doc_read_gradient_stops);
}

Spread doc_read_gradient_spread(Cursor& c) {
  return static_cast<Spread>(doc_read_unit_variant(c, kGradientSpreadNames));
}

Spread doc_read_gradient_spread_buffered(const Content& value) {
  return read_from_buffer(value, doc_read_gradient_spread);
}

FilterSide doc_read_bevel_side_buffered(const Content& value) {
  return static_cast<FilterSide>(read_from_buffer(value, read_side));
}

std::uint8_t doc_json_read_u8_buffered(const Content& value) {
  return read_from_buffer(value, doc_json_read_u8);
}

}  // namespace kestrova
