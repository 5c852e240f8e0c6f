#include "doc/track.hpp"

#include <algorithm>
#include <cmath>

#include "base/saturate.hpp"
#include "doc/easing_eval.hpp"
#include "doc/property_table.hpp"

namespace kestrova {
namespace {

// The last key at or before `frame`, which lies strictly between the first
// and last keys' frames. Keys are mostly spread evenly, so the search starts
// where the frame would fall if they were and gallops outward from there: a
// frame of many tracks then touches one or two cache lines per track instead
// of a binary search's walk across the whole list.
std::size_t segment_start(const std::vector<PropertyKey>& keys, float frame) {
  const auto at = [&keys](std::size_t i) { return static_cast<float>(keys[i].frame); };
  const std::size_t n = keys.size();
  const float first = at(0);
  const float share = (frame - first) / (at(n - 1) - first);
  const std::size_t guess =
      std::min(saturating_cast<std::size_t>(share * static_cast<float>(n - 1)), n - 2);

  // Invariant: at(lo) <= frame < at(hi).
  std::size_t lo = 0;
  std::size_t hi = n - 1;
  if (at(guess) <= frame) {
    lo = guess;
    for (std::size_t step = 1; lo + step < hi; step *= 2) {
      if (at(lo + step) > frame) {
        hi = lo + step;
        break;
      }
      lo += step;
    }
  } else {
    hi = guess;
    for (std::size_t step = 1; step < hi - lo; step *= 2) {
      if (at(hi - step) <= frame) {
        lo = hi - step;
        break;
      }
      hi -= step;
    }
  }
  while (hi - lo > 1) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (at(mid) <= frame) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo;
}

}  // namespace

float interpolate_geometric(float a, float b, float t) {
  if (t == 0.0f) return a;
  if (t == 1.0f) return b;
  if (a * b > 0.0f && std::isfinite(a) && std::isfinite(b) && std::isfinite(t)) {
    const float r = a * std::pow(b / a, t);
    if (std::isfinite(r)) return r;
  }
  return a + (b - a) * t;
}

std::optional<float> track_value_at(const Track& track, float frame, bool geometric) {
  const std::vector<PropertyKey>& keys = track.keys;
  if (keys.empty()) return std::nullopt;
  // Frames are compared as 32-bit floats, the precision the frame arrives in.
  if (!std::isfinite(frame) || frame <= static_cast<float>(keys.front().frame)) {
    return keys.front().value;
  }
  if (frame >= static_cast<float>(keys.back().frame)) return keys.back().value;

  const std::size_t i = segment_start(keys, frame);
  const PropertyKey& a = keys[i];
  const PropertyKey& b = keys[i + 1];
  if (property_is_stepped(track.property)) return a.value;

  const float a_frame = static_cast<float>(a.frame);
  float d = static_cast<float>(b.frame) - a_frame;
  if (d == 0.0f) d = 1.0f;
  const float e = easing_value(a.ease, (frame - a_frame) / d);
  if (geometric) return interpolate_geometric(a.value, b.value, e);
  return a.value + (b.value - a.value) * e;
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
