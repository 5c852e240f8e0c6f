#pragma once
// Readers of the small values that recur all over the document format:
// colours, points, transforms, fixed-length float arrays, and the one cell of
// a data table read from a JSON data file.

#include <array>
#include <optional>
#include <string>
#include <variant>

#include "doc/color.hpp"
#include "geom/affine.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

class Cursor;
struct Content;

// Channels are taken as written, not bounded.
Rgba doc_read_rgba(Cursor& c);
Vec2 doc_read_vec2(Cursor& c);
std::optional<Vec2> doc_read_opt_vec2(Cursor& c);  // null: none
// The single key `m`: six numbers, the coefficients in order.
Affine doc_read_affine(Cursor& c);

Rgba doc_read_rgba_buffered(const Content& value);
Vec2 doc_read_vec2_buffered(const Content& value);

// Exactly six numbers ("an array of length 6").
std::array<float, 6> doc_json_read_f32x6(Cursor& c);
// Null, or exactly four numbers ("an array of length 4").
std::optional<std::array<float, 4>> doc_json_read_opt_f32x4(Cursor& c);

// Empty, a number, or a text of at most 128 characters.
using DataCell = std::variant<std::monostate, double, std::string>;
// Never fails on the kind of a value; only on malformed JSON or nesting.
DataCell data_read_cell_value(Cursor& c);

}  // namespace kestrova
