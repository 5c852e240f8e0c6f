#pragma once
// Edits of a motion tween's path and pinned points, and the split of a
// motion tween in two. Each edit keeps the motion's rules: the path's ends
// are the positions of the first and last X/Y keys, a pinned point is passed
// exactly on its frame (so a pinned frame's X and Y keys equal the anchor's
// point), and pins keep frames and anchors in the same order. An edit either
// completes or leaves the motion exactly as it was. Frames count from the
// keyframe's first frame; "own" values are the object's without the tween.

#include <cstdint>
#include <expected>
#include <optional>

#include "doc/element_properties.hpp"
#include "doc/motion.hpp"
#include "doc/motion_normal.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

// Why a pin edit was refused; the numbers are the codes commands report.
enum class PinErrorCode : std::uint8_t {
  no_path = 0,          // no stored path, or one that cannot be followed
  no_such_anchor = 1,   // not below the command count, or a Close
  end_anchor = 2,       // the path's first or last anchor, always pinned
  outside_span = 3,     // not strictly between the first and last X/Y key frames
  crossing = 4,         // another pin would end up on the other side
  cannot_place = 5,     // no path point can be made at the object's position
  too_many_points = 6,  // the path has more than 1000 commands
};

struct PinError {
  constexpr PinError() = default;
  constexpr PinError(PinErrorCode c, MotionKeySpan s = {}, MotionPin p = {})
      : code(c), span(s), pin(p) {}

  PinErrorCode code = PinErrorCode::no_path;
  MotionKeySpan span;  // outside_span: the X/Y key span, (0, 0) without one
  MotionPin pin;       // crossing: the pin in the way
  friend bool operator==(const PinError&, const PinError&) = default;
};

// The pinned anchor, or why not.
using PinEditResult = std::expected<std::uint32_t, PinError>;

// Stores `path` (normalised) as the motion path: its ends become the first
// and last X/Y keys (the span (0, fallback_last) when the keys give none; a
// fallback of 0 refuses), pins off the new path's inner anchors are dropped
// with their keys, and pinned frames' keys follow their anchors. A motion
// without path and pins first takes the pins of its straight path when the
// new path has as many commands.
bool motion_set_path(Motion& motion, const Path& path, const ElementPropertyValues& own,
                     std::uint32_t fallback_last);

// Moves an anchor of the stored path with its handles by (dx, dy), then sets
// the path as above (so moving an end moves the first or last X/Y key).
bool motion_path_move_point(Motion& motion, std::uint32_t anchor, float dx, float dy,
                            const ElementPropertyValues& own, std::uint32_t fallback_last);

// Splits path command `command` at t; the new anchor takes that index and
// later pins move up by one. The path's shape does not change.
bool motion_path_split_segment(Motion& motion, std::uint32_t command, float t);

// Deletes an inner anchor by joining its two segments into one cubic; its
// pin goes with the pinned frame's X and Y keys, later pins move down.
bool motion_path_delete_point(Motion& motion, std::uint32_t anchor);

// Carries the path on to (x, y) at a frame after the last X/Y key; the old
// end becomes a pinned point.
bool motion_path_extend(Motion& motion, std::uint32_t frame, float x, float y,
                        const ElementPropertyValues& own);

// Sets the X and Y keys of every pinned frame to its anchor's point.
void motion_sync_pin_keys(Motion& motion, float own_x, float own_y);

// Pins anchor `anchor` to `frame`, replacing that anchor's pin elsewhere and
// any pin on that frame.
PinEditResult motion_pin_anchor(Motion& motion, std::uint32_t anchor, std::uint32_t frame,
                                Vec2 own);

// Pins the path point where the object is on `frame`: an anchor within
// 0.001 (in curve parameter) of it, or a new one split in there.
PinEditResult motion_pin_point(Motion& motion, std::uint32_t frame,
                               const ElementPropertyValues& own);

// Removes the pin on `frame` and, inside the span, that frame's X and Y
// keys; the anchor stays on the path. None when no pin is on the frame.
std::optional<MotionPin> motion_unpin_point(Motion& motion, std::uint32_t frame);

// Removes the property's key at the frame; at a pinned frame an X or Y key
// takes the pin and the other position key with it. Whether a key was there.
bool motion_remove_key(Motion& motion, PropertyId id, std::uint32_t frame);

// The motion of the span that starts at `split` when a keyframe is inserted
// inside the tween there: keys re-based to the split, the rest of the path
// with its later pins, rotation keys turned to the path's direction there
// when orienting. The given motion is not changed.
Motion motion_split_tail(const Motion& motion, const ElementPropertyValues& own,
                         std::uint32_t split);

}  // namespace kestrova
