#pragma once
// SVG transform lists ("translate(10 20) rotate(45)") as one affine map.

#include <string_view>

namespace kestrova {

struct Affine;

// Maps (x, y) to (a·x + c·y + e, b·x + d·y + f), in 64-bit.
struct SvgTransform {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  bool operator==(const SvgTransform&) const = default;
};

// m × n: a point is moved by n first.
SvgTransform svg_transform_mul(const SvgTransform& m, const SvgTransform& n);

// Lenient: an item that does not read counts as no transform.
SvgTransform parse_transform_list(std::string_view text);

// The transform in 32-bit, or none when any of the six is not finite then.
bool svg_transform_to_affine(const SvgTransform& t, Affine& out);

}  // namespace kestrova
