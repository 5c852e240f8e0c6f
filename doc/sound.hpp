#pragma once
// A keyframe's sound: which library sound, how it syncs, and its effect.

#include <cstdint>
#include <variant>
#include <vector>

namespace kestrova {

enum class SoundSync : std::uint8_t { event = 0, start = 1, stop = 2, stream = 3 };

// A point of a custom envelope: seconds from the sound's start and the
// volume levels 0..1 of the two channels.
struct EnvelopePoint {
  double at = 0;
  float left = 1;
  float right = 1;
  friend bool operator==(const EnvelopePoint&, const EnvelopePoint&) = default;
};

enum class SoundEffectKind : std::uint8_t {
  none,
  left_channel,
  right_channel,
  fade_left_to_right,
  fade_right_to_left,
  fade_in,
  fade_out,
  custom,
};

struct SoundEffect {
  SoundEffectKind kind = SoundEffectKind::none;
  std::vector<EnvelopePoint> points;  // custom only
  friend bool operator==(const SoundEffect&, const SoundEffect&) = default;
};

struct FrameSound {
  std::uint64_t sound = 0;  // id of a library sound
  SoundSync sync = SoundSync::event;
  std::uint32_t repeat = 0;
  bool loop = false;
  SoundEffect effect;
  friend bool operator==(const FrameSound&, const FrameSound&) = default;
};

}  // namespace kestrova
