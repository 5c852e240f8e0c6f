#pragma once
// 2D affine transforms in 32-bit floats: m = (a, b, c, d, tx, ty), mapping
// (x, y) to (a·x + c·y + tx, b·x + d·y + ty).

#include <array>
#include <optional>

#include "geom/vec2.hpp"

namespace kestrova {

struct Affine {
  std::array<float, 6> m{1, 0, 0, 1, 0, 0};

  static constexpr Affine identity() { return {}; }
  static constexpr Affine translate(float tx, float ty) { return {{1, 0, 0, 1, tx, ty}}; }
  static constexpr Affine scale(float sx, float sy) { return {{sx, 0, 0, sy, 0, 0}}; }

  constexpr Vec2 apply(Vec2 p) const {
    return {m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5]};
  }
  // Six float comparisons: -0 equals 0 and NaN equals nothing.
  constexpr bool is_identity() const {
    return m[0] == 1 && m[1] == 0 && m[2] == 0 && m[3] == 1 && m[4] == 0 && m[5] == 0;
  }

  friend constexpr bool operator==(const Affine&, const Affine&) = default;
};

// The parts of a transform: translation, scales, rotation in radians and a
// shear factor (the tangent of the shear, not an angle).
struct AffineParts {
  float x = 0;
  float y = 0;
  float sx = 1;
  float sy = 1;
  float rotation = 0;
  float skew = 0;

  friend constexpr bool operator==(const AffineParts&, const AffineParts&) = default;
};

// Three-piece linear stretch per axis; stops 0..3 are the left edge, the two
// guides and the right edge of the source box, and where each lands.
struct NineSliceMap {
  std::array<float, 4> src_x{};
  std::array<float, 4> dst_x{};
  std::array<float, 4> src_y{};
  std::array<float, 4> dst_y{};
};

struct NineSliceAxis {
  std::array<float, 4> src{};
  std::array<float, 4> dst{};
};

// A·B: mapping by the result maps by B first, then by A.
Affine affine_mul(const Affine& a, const Affine& b);
std::optional<Affine> affine_inverse(const Affine& a);
AffineParts affine_decompose(const Affine& a);
Affine affine_from_components(const AffineParts& parts);
bool affine_is_finite(const Affine& a);

Rect rect_transformed_bounds(const Rect& rect, const Affine& a);

std::optional<NineSliceAxis> nine_slice_axis(float src_min, float guide_a, float guide_b,
                                             float src_max, float scale);
Vec2 nine_slice_map_point(const NineSliceMap& map, float x, float y);

}  // namespace kestrova
