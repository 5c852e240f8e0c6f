#pragma once
// A bitmap bent by a warp mesh: each triangle maps the bitmap under its rest
// position onto its deformed one, drawn over a device box.

#include <cstdint>
#include <vector>

#include "base/shared.hpp"
#include "geom/affine.hpp"
#include "render/prepared_fill.hpp"

namespace kestrova {

struct WarpMesh;

inline constexpr std::uint64_t kMaxWarpPixels = 67'108'864;  // 2^26

struct WarpTriangleJob {
  Vec2 d[3];
  Affine to_texel;  // device pixel to texel
  std::int32_t row0 = 0;
  std::int32_t row1 = 0;
};

// Triangles that can draw, in mesh order.
std::vector<WarpTriangleJob> warp_triangles(const WarpMesh& mesh, const Affine& t,
                                            const Affine& inverse_paint, const FillBox& box);

// Straight RGBA8 of the box, or null for an empty or too large box or a
// singular paint matrix.
Shared<Pixels> render_warped_bitmap(const WarpMesh& mesh, const Affine& t,
                                    const Affine& paint_matrix, bool repeat, const Pixels& pixels,
                                    bool smoothing, const FillBox& box);

}  // namespace kestrova
