#include "engine/format/value_readers.hpp"

#include <cstddef>
#include <string_view>

#include "base/utf8.hpp"
#include "engine/format/field_reader.hpp"
#include "engine/format/number_cell.hpp"
#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kCellTextChars = 128;

constexpr RecordSpec<Rgba, 4> kRgbaSpec{
    "struct Rgba",
    {{
        field<&Rgba::r>("r", kRequired),
        field<&Rgba::g>("g", kRequired),
        field<&Rgba::b>("b", kRequired),
        field<&Rgba::a>("a", kRequired),
    }},
};

constexpr RecordSpec<Vec2, 2> kVec2Spec{
    "struct Vec2",
    {{
        field<&Vec2::x>("x", kRequired),
        field<&Vec2::y>("y", kRequired),
    }},
};

constexpr RecordSpec<Affine, 1> kAffineSpec{
    "struct Affine",
    {{
        field<&Affine::m>("m", kRequired),
    }},
};

template <std::size_t N>
std::array<float, N> read_f32_array(Cursor& c, std::string_view expecting) {
  std::array<float, N> out{};
  c.open_list(expecting);
  for (std::size_t i = 0; i < N; ++i) {
    if (!c.next_element()) {
      c.close_array();
      c.fail(invalid_length(i, expecting));
    }
    out[i] = doc_json_read_f32(c);
  }
  c.close_record_array(N);
  return out;
}

}  // namespace

Rgba doc_read_rgba(Cursor& c) {
  Rgba v;
  read_record<kRgbaSpec>(c, v);
  return v;
}

Vec2 doc_read_vec2(Cursor& c) {
  Vec2 v;
  read_record<kVec2Spec>(c, v);
  return v;
}

std::optional<Vec2> doc_read_opt_vec2(Cursor& c) {
  if (c.take_null()) return std::nullopt;
  return doc_read_vec2(c);
}

Affine doc_read_affine(Cursor& c) {
  Affine v;
  read_record<kAffineSpec>(c, v);
  return v;
}

Rgba doc_read_rgba_buffered(const Content& value) {
  Cursor c(value);
  return doc_read_rgba(c);
}

Vec2 doc_read_vec2_buffered(const Content& value) {
  Cursor c(value);
  return doc_read_vec2(c);
}

std::array<float, 6> doc_json_read_f32x6(Cursor& c) {
  return read_f32_array<6>(c, "an array of length 6");
}

std::optional<std::array<float, 4>> doc_json_read_opt_f32x4(Cursor& c) {
  if (c.take_null()) return std::nullopt;
  return read_f32_array<4>(c, "an array of length 4");
}

DataCell data_read_cell_value(Cursor& c) {
  switch (c.peek_kind()) {
    case ValueKind::number:
      return doc_json_read_f64(c);
    case ValueKind::string: {
      const std::string_view s = c.take_string();
      if (const auto number = parse_number_cell(s, false)) return *number;
      return std::string(utf8_truncate(s, kCellTextChars));
    }
    case ValueKind::boolean:
      c.take_bool();
      return {};
    case ValueKind::null:
      c.take_null();
      return {};
    case ValueKind::array:
    case ValueKind::object:
      c.skip_counted();
      return {};
  }
  return {};
}

}  // namespace kestrova
