#pragma once
// Readers of eases in every stored form: a preset's name, or a one-key
// object holding a Classic strength, four CubicBezier numbers, a custom
// curve's points or a plug-in's samples; the document's saved eases; and a
// point given in a command's parameters.

#include <expected>
#include <vector>

#include "base/json.hpp"
#include "doc/document.hpp"

namespace kestrova {

class Cursor;
struct ReadError;

// Custom points and samples are made well formed as they are read.
Easing doc_read_easing(Cursor& c);
// As read: ordering and clamping are the curve's own repair.
std::vector<EasePoint> doc_read_ease_points(Cursor& c);
std::vector<float> doc_read_sampled_values(Cursor& c);
std::vector<SavedEase> doc_read_saved_ease(Cursor& c);

// {"x", "y"} or [x, y] from a command value; its faults have no position.
std::expected<Vec2, ReadError> doc_read_vec2_value(const Json& value);

}  // namespace kestrova
