#pragma once
// What lies under a point of the stage: the element a click selects, the
// element the camera shows there, and the anchor, segment or fill of a raw
// (merge-drawn) shape. Points and tolerances are in the space of the frame
// display list, the edited timeline's own. Hit tests never fail; they
// answer none.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/session/selection.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

struct DisplayList;
struct Engine;
struct Timeline;

// The topmost element of the current frame under (x, y) within `tolerance`;
// items on locked layers, in locked folders or outside their mask miss.
std::optional<SelectionPair> hit_test_at(const Engine& engine, float x, float y, float tolerance);

// As `hit_test_at`, but when the stage shows the scene through a camera that
// changes the view, (x, y) is in the camera's output and the frame is tested
// as the camera shows it.
std::optional<SelectionPair> hit_test_through_camera(const Engine& engine, float x, float y,
                                                     float tolerance);

// The hit test over any list, with layers looked up in `timeline`.
std::optional<SelectionPair> hit_test_list(const DisplayList& list, const Timeline& timeline,
                                           float x, float y, float tolerance);

enum class RawHitKind : std::uint8_t { point = 0, segment = 1, fill = 2, object = 3 };

struct RawHit {
  RawHitKind kind = RawHitKind::object;
  std::uint64_t layer = 0;
  std::uint64_t element = 0;  // not set for a point
  std::uint64_t command = 0;  // segment only: the path command holding the nearest point
  float t = 0;                // segment only
  Vec2 at;                    // point and segment: the position in stage space
  friend bool operator==(const RawHit&, const RawHit&) = default;
};

// "point", "segment", "fill" or "object".
std::string_view raw_hit_kind_name(RawHitKind kind);

// A hit on a selected element answers `object`; on an unselected raw shape
// the nearest anchor within `point_radius` (of any raw shape of that layer),
// else the fill when the outline is farther than `tolerance`, else the
// nearest point of the outline. None for anything else.
std::optional<RawHit> raw_hit_test(const Engine& engine, float x, float y, float tolerance,
                                   float point_radius);

}  // namespace kestrova
