#pragma once
// Warps at work: the mesh a warp defines, points carried through it both
// ways, the in-between warp of a tween, the bent outline a warped shape
// shows, and the upkeep that keeps a warp record usable.
//
// Everything is a pure function of its arguments: the mesh is built anew on
// every call and nothing is cached. A warp whose rest outline has no grid
// leaves the artwork as drawn.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/shared.hpp"
#include "doc/warp.hpp"
#include "doc/warp_mesh.hpp"
#include "geom/path.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

// Limits of a repaired warp.
inline constexpr std::uint32_t kWarpMinResolution = 2;
inline constexpr std::uint32_t kWarpMaxResolution = 48;
inline constexpr std::size_t kWarpMaxPins = 128;
inline constexpr float kWarpMaxPinCoordinate = 1'000'000.0f;
inline constexpr std::size_t kWarpMaxRestCommands = 20'000;  // not counting Close

// A pin is moved when `at` differs from `rest` in x or y (NaN counts as
// different); a warp without a moved pin is the identity.
bool warp_pin_moved(const WarpPin& pin);
bool warp_has_moved_pin(const Warp& warp);

// Carries p from the rest triangle (i0, i1, i2) to the same deformed
// triangle. A degenerate rest triangle moves p with its first vertex; an
// index past the end of a vertex list stands for (0, 0); a non-finite result
// keeps p.
Vec2 mesh_map_point(const WarpMesh& mesh, const WarpTriangle& triangle, Vec2 p);

// None when the rest outline yields no grid.
std::optional<WarpMesh> warp_mesh(const Warp& warp);
std::optional<std::pair<WarpMesh, std::vector<WarpTriangle>>> warp_mesh_triangulated(
    const Warp& warp);

// The shared mesh the renderers bend a bitmap fill with; null when the rest
// outline yields no grid (the fill is then drawn unbent).
Shared<WarpMesh> bitmap_warp_mesh(const Warp& warp);

// Rest space to deformed space; p itself when nothing moves or there is no
// grid.
Vec2 warp_map_point(const Warp& warp, Vec2 p);
// Deformed space back to rest space; none outside the bent mesh.
std::optional<Vec2> warp_unmap_point(const Warp& warp, Vec2 p);

// The in-between warp of a tween: a copy of `a` whose pins move towards the
// pins of `b` with the same id, t not clamped. None unless both share the
// rest outline (the same record or equal commands) and the resolution.
std::optional<Warp> warp_lerp(const Warp& a, const Warp& b, float t);

// The outline a warped shape displays. Without a moved pin, or without a
// grid, it is the rest outline itself (the same shared record). Straight
// edges gain a point wherever they cross a grid line or a cell diagonal and
// curves are cut into at most 32 pieces, unless a long outline (over 12,500
// commands) would come out above 400,000 points; it is then mapped point by
// point.
Shared<Path> warp_path(const Warp& warp);
// The same bend, under the name the element blending calls it by.
inline Shared<Path> warp_apply(const Warp& warp) {
  return warp_path(warp);
}

// The warp re-based onto a shape outline changed by other means: `current`
// becomes the rest outline (shared) and its hash the outline hash, the
// resolution is held to 2..48, and every pin rests where it stands now, so
// the result shows `current` unbent.
Warp warp_rebased(const Warp& warp, const Shared<Path>& current);

// Repairs a warp in place: resolution held to 2..48; pins dropped when a
// coordinate is not finite or beyond ±1,000,000, or when an earlier pin has
// the same id; at most 128 pins. False when the warp cannot be kept (its
// rest outline has no grid or more than 20,000 commands besides Close).
bool warp_sanitized(Warp& warp);

// warp_sanitized on a shared warp: the handle is replaced only when the
// repair changed something, so a sound warp stays the very same record.
// False when the warp cannot be kept (the handle is then left as it was).
bool warp_repair(Shared<Warp>& warp);

}  // namespace kestrova
