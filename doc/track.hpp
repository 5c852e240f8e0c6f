#pragma once
// Key lookup and key setting on one property track. Frames count from the
// first frame of the tween's span.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "doc/motion.hpp"

namespace kestrova {

// The track's value at a frame (fractional frames between keys are eased by
// the segment's first key); before the first key and for a frame that is not
// finite, the first key's value; from the last key on, the last one's.
// Stepped properties hold each key's value until the next. `geometric` blends
// scale-like values by ratio. None only for a track without keys.
std::optional<float> track_value_at(const Track& track, float frame, bool geometric);

// a·(b/a)^t when a and b share a sign and everything is finite, else the
// linear a + (b − a)·t; t = 0 gives a and t = 1 gives b exactly.
float interpolate_geometric(float a, float b, float t);

struct TrackKeyIndex {
  bool found = false;     // a key sits exactly on the frame
  std::size_t index = 0;  // that key, or where a key on the frame would be inserted
};
TrackKeyIndex track_key_index_at(const Track& track, std::uint32_t frame);

// The key that starts the segment holding the frame (a frame on a key belongs
// to the segment that key starts); none before the first key and from the
// last key on.
std::optional<std::size_t> track_segment_at(const Track& track, std::uint32_t frame);

// Sets the key on the frame to the value held to the property's range. An
// existing key keeps its ease; a new one copies the ease of the key before it
// (Linear when it comes first). A track already holding kMaxTrackKeys keys
// refuses a new frame: the answer is false and the track is left exactly as
// it was.
[[nodiscard]] bool track_set_key(Track& track, std::uint32_t frame, float value);

}  // namespace kestrova
