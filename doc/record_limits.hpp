#pragma once
// The value ranges that every writer and the document repair hold stored
// records to: joint angles and slides, a text run's style, the view aids and
// a layer's reference video; the publish format names; and the update of a
// warped shape once its pins changed.
//
// A video's `path` is kept here as data, only length-checked: whoever hands
// it to an outside program passes it in the safe form. Likewise a run's
// `url` is only cleaned; links are opened or exported with allowed schemes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "doc/publish.hpp"
#include "doc/rig.hpp"
#include "doc/text_ops.hpp"

namespace kestrova {

struct Aids;
struct Shape;
struct VideoRef;
struct Warp;

inline constexpr float kMinGridSpacing = 1;
inline constexpr float kMaxGridSpacing = 4096;
inline constexpr float kDefaultGridSpacing = 20;

inline constexpr std::size_t kMaxVideoPathBytes = 4096;
inline constexpr std::uint32_t kMaxVideoSide = 8192;
inline constexpr double kMaxVideoSeconds = 86'400;
inline constexpr std::uint32_t kMaxVideoStartFrame = 100'000;

// ---- Joints (the rig keeps the one implementation of each)

// `bone_angle_clamped` (doc/rig.hpp): finite, ±128π, then the bone's limits.
// The slides along each axis the bone has a range for; 0 on the others.
inline std::pair<float, float> joint_offset_clamped(const Bone& bone, float x, float y) {
  return limits_clamp(bone, x, y);
}

// ---- Text runs

// `font` at most 256 characters, `url` cleaned (empty when refused), colour
// channels, `size` (1..2000, NaN 32) and `letter_spacing` (±1000) held.
inline TextRun text_run_clamped(const TextRun& run) {
  return text_run_sanitized(run);
}

// ---- View aids

// Colour channels 0..1 (non-finite: 0); grid spacings 1..4096 (non-finite:
// 20); `over_objects` kept.
Aids aids_clamped(const Aids& aids);

// ---- Reference video

// None when the video can't be used: no path or one over 4096 bytes, a side
// outside 1..8192 pixels, or a duration that is not a positive number.
// Otherwise a copy with the duration at most a day, an offset outside the
// (kept) duration reset to 0, a non-finite transform replaced by identity
// and the start frame at most 100,000.
std::optional<VideoRef> video_ref_check(const VideoRef& video);

// ---- Publish formats

// The target with exactly this name ("html", "sprite_sheet", ...; case
// matters), or none.
std::optional<PublishTarget> publish_format_from_name(std::string_view name);

// ---- Warped shapes

// After a pin was added, moved or removed: the shape shows the warped
// outline, and the warp (stored as a new shared record) remembers that
// outline's hash.
void shape_apply_warp(Shape& shape, Warp warp);

}  // namespace kestrova
