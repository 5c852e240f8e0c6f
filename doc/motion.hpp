#pragma once
// A keyframe's motion tween: one track of keys per animated property, an
// optional motion path with pins, and the orient and keep-area switches.

#include <cstdint>
#include <optional>
#include <vector>

#include "doc/easing.hpp"
#include "doc/property_id.hpp"
#include "geom/path.hpp"

namespace kestrova {

struct PropertyKey {
  Easing ease;              // shapes the segment from this key to the next
  std::uint32_t frame = 0;  // from the span's first frame
  float value = 0;          // in the property's unit
  friend bool operator==(const PropertyKey&, const PropertyKey&) = default;
};

// Keys sorted by frame, none sharing a frame, at most kMaxTrackKeys.
struct Track {
  PropertyId property;
  std::vector<PropertyKey> keys;
  friend bool operator==(const Track&, const Track&) = default;
};
inline constexpr std::size_t kMaxTrackKeys = 10'000;

// A motion path point pinned to a frame: `anchor` indexes the path command
// whose end point is pinned.
struct MotionPin {
  std::uint32_t frame = 0;
  std::uint32_t anchor = 0;
  friend bool operator==(const MotionPin&, const MotionPin&) = default;
};

struct Motion {
  std::uint64_t target = 0;   // id of the tweened element
  std::vector<Track> tracks;  // object and filter tracks, in property order
  std::optional<Path> path;   // stage coordinates; none: straight lines between X/Y keys
  bool orient = false;
  std::vector<MotionPin> pins;
  bool keep_area = false;
};

}  // namespace kestrova
