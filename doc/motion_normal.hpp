#pragma once
// The rules a motion tween obeys (its normal form), the check and the repair
// that restore them, and the elementary key edits.
//
// Normal form: the path is absent or equal to its own normalised form; the
// pins are the motion's normalised pins; every track holds 1 to 10,000 keys
// at strictly increasing frames with finite values within the property's
// range; tracks are strictly increasing by property order.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "doc/motion.hpp"

namespace kestrova {

inline constexpr std::size_t kMaxMotionPins = 1000;
inline constexpr std::size_t kMaxMotionPathSegments = 1000;
inline constexpr float kMotionPathLimit = 1'000'000.0f;

const Track* motion_track_for_property(const Motion& motion, PropertyId id);
Track* motion_track_for_property(Motion& motion, PropertyId id);

// Sets the key of the property at `frame`. A property without a track gets
// one in property order, seeded when frame ≠ 0 with a Linear key at frame 0
// holding `current` (the object's value as it stands). Answers the track
// (valid until the motion's track list changes), or none when the track was
// full and the frame new: then the motion is left exactly as it was.
[[nodiscard]] Track* motion_set_key(Motion& motion, PropertyId id, std::uint32_t frame, float value,
                                    float current);

// Removes the property's key at the frame, then every track left without
// keys. False, changing nothing, when there is no such key.
bool motion_track_remove_key(Motion& motion, PropertyId id, std::uint32_t frame);

// Every key frame of every track, ascending, each once.
std::vector<std::uint32_t> motion_key_frames(const Motion& motion);

// After the object's filter list was reordered or shortened: `new_slots[old]`
// gives each filter's new slot. Filter tracks whose slot is unmapped (or maps
// to 16 or more) are removed; the tracks are put back in property order.
void motion_remap_filter_slots(Motion& motion,
                               std::span<const std::optional<std::uint8_t>> new_slots);

struct MotionKeySpan {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  friend bool operator==(const MotionKeySpan&, const MotionKeySpan&) = default;
};
// Smallest and largest key frame of the X and Y tracks; none without keys.
std::optional<MotionKeySpan> motion_xy_key_span(const Motion& motion);

// The first subpath as one MoveTo and at most 1000 CubicTo commands, every
// coordinate finite and within ±1,000,000; none when that cannot be made or
// the result has no length.
std::optional<Path> motion_path_normalized(const Path& path);

// The stored pins that can stand: strictly inside the X/Y key span, on an
// inner anchor of the path, frames and anchors both strictly increasing.
std::vector<MotionPin> motion_path_pins(const Motion& motion);

bool motion_is_normalized(const Motion& motion);
// Restores the normal form: an unusable path is removed, keys and tracks are
// cleaned, clamped, sorted and cut to their limits, pins are cleaned.
void motion_normalize(Motion& motion);

}  // namespace kestrova
