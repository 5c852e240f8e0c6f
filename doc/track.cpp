#include "doc/track.hpp"

#include <algorithm>
#include <cmath>

#include "doc/property_table.hpp"

namespace kestrova {

float interpolate_geometric(float a, float b, float t) {
  if (t == 0.0f) return a;
  if (t == 1.0f) return b;
  if (a * b > 0.0f && std::isfinite(a) && std::isfinite(b) && std::isfinite(t)) {
    const float r = a * std::pow(b / a, t);
    if (std::isfinite(r)) return r;
  }
  return a + (b - a) * t;
}

TrackKeyIndex track_key_index_at(const Track& track, std::uint32_t frame) {
  const auto it =
      std::lower_bound(track.keys.begin(), track.keys.end(), frame,
                       [](const PropertyKey& k, std::uint32_t f) { return k.frame < f; });
  const auto index = static_cast<std::size_t>(it - track.keys.begin());
  return {it != track.keys.end() && it->frame == frame, index};
}

std::optional<std::size_t> track_segment_at(const Track& track, std::uint32_t frame) {
  const auto it =
      std::upper_bound(track.keys.begin(), track.keys.end(), frame,
                       [](std::uint32_t f, const PropertyKey& k) { return f < k.frame; });
  const auto at_or_before = static_cast<std::size_t>(it - track.keys.begin());
  if (at_or_before == 0 || at_or_before == track.keys.size()) return std::nullopt;
  return at_or_before - 1;
}

bool track_set_key(Track& track, std::uint32_t frame, float value) {
  const float v = property_value_clamped(track.property, value);
  const TrackKeyIndex at = track_key_index_at(track, frame);
  if (at.found) {
    track.keys[at.index].value = v;
    return true;
  }
  if (track.keys.size() >= kMaxTrackKeys) return false;
  // The new key splits the segment of the key before it, so it keeps that shape.
  Easing ease = at.index == 0 ? Easing{} : track.keys[at.index - 1].ease;
  track.keys.insert(track.keys.begin() + static_cast<std::ptrdiff_t>(at.index),
                    PropertyKey{std::move(ease), frame, v});
  return true;
}

}  // namespace kestrova
