#pragma once
// A keyframe sound's effect as envelope points: in seconds for the editor,
// the panels and the files, and in sample frames for the mixer.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/shared.hpp"
#include "doc/sound.hpp"

namespace kestrova {

// An envelope point as the mixer plays it: sample frames from the sound's
// start and the two channel levels.
struct FrameEnvelopePoint {
  std::uint64_t frame = 0;
  float left = 1;
  float right = 1;
  friend bool operator==(const FrameEnvelopePoint&, const FrameEnvelopePoint&) = default;
};

// Shared so that every voice playing the sound holds the same list; null when
// the sound plays unshaped.
using EnvelopeFrames = Shared<std::vector<FrameEnvelopePoint>>;

inline constexpr std::size_t kMaxEnvelopePoints = 16;
inline constexpr double kMaxEnvelopeSeconds = 86400;

inline constexpr std::string_view kSoundEffectParamMessage =
    "param 'effect' must be none, left_channel, right_channel, fade_left_to_right, "
    "fade_right_to_left, fade_in, fade_out or custom";

// The first 16 points, times held to 0..86400 s and levels to 0..1 (anything
// not finite as 0), in time order; points at equal times keep their order.
std::vector<EnvelopePoint> envelope_points_sanitized(std::span<const EnvelopePoint> points);

// Levels held to 0..1 (not finite as 0) and points in frame order, equal
// frames keeping their order; none for an empty list. Works in place.
std::optional<std::vector<FrameEnvelopePoint>> envelope_frames_normalized(
    std::vector<FrameEnvelopePoint> points);

// The effect's points in seconds for a sound of `duration` seconds (held to
// 0..86400; not finite as 0). A custom effect gives its own cleaned points.
std::vector<EnvelopePoint> frame_sound_envelope(const SoundEffect& effect, double duration);

// The effect's points in sample frames for a sound of `length` frames at
// `rate` frames a second; null for "none" and for an effect with no points.
EnvelopeFrames sound_effect_envelope_points(const SoundEffect& effect, std::uint64_t length,
                                            std::uint32_t rate);

// The effect a command parameter names: white space trimmed, letter case and
// spaces or hyphens against underscores ignored, "left" and "right" standing
// for the channel effects. "custom" gives a custom effect with no points.
// None for any other text (the caller answers kSoundEffectParamMessage).
std::optional<SoundEffect> sound_effect_from_name(std::string_view name);

// The stored name of an effect kind.
std::string_view sound_effect_name(SoundEffectKind kind);

}  // namespace kestrova
