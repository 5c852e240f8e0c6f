#include "doc/motion_normal.hpp"

#include <algorithm>
#include <cmath>

#include "base/saturate.hpp"
#include "doc/property_table.hpp"
#include "doc/track.hpp"
#include "geom/cubic.hpp"

namespace kestrova {
namespace {

bool order_less(const Track& a, const Track& b) {
  return property_order(a.property) < property_order(b.property);
}

// Stable by property order; of several tracks for one property the first stays.
void sort_and_dedupe_tracks(std::vector<Track>& tracks) {
  if (!std::is_sorted(tracks.begin(), tracks.end(), order_less)) {
    std::stable_sort(tracks.begin(), tracks.end(), order_less);
  }
  const auto dup = std::unique(tracks.begin(), tracks.end(), [](const Track& a, const Track& b) {
    return a.property == b.property;
  });
  tracks.erase(dup, tracks.end());
}

bool key_frame_less(const PropertyKey& a, const PropertyKey& b) {
  return a.frame < b.frame;
}

void normalize_keys(Track& track) {
  auto& keys = track.keys;
  std::erase_if(keys, [](const PropertyKey& k) { return !std::isfinite(k.value); });
  for (PropertyKey& k : keys)
    k.value = property_value_clamped(track.property, k.value);
  if (!std::is_sorted(keys.begin(), keys.end(), key_frame_less)) {
    std::stable_sort(keys.begin(), keys.end(), key_frame_less);
  }
  const auto dup =
      std::unique(keys.begin(), keys.end(),
                  [](const PropertyKey& a, const PropertyKey& b) { return a.frame == b.frame; });
  keys.erase(dup, keys.end());
  if (keys.size() > kMaxTrackKeys) {
    keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(kMaxTrackKeys), keys.end());
  }
}

bool track_is_normalized(const Track& track) {
  const auto& keys = track.keys;
  if (keys.empty() || keys.size() > kMaxTrackKeys) return false;
  const PropertyRange range = property_range(track.property);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0 && keys[i].frame <= keys[i - 1].frame) return false;
    const float v = keys[i].value;
    if (!std::isfinite(v) || v < range.min || v > range.max) return false;
  }
  return true;
}

PathCmd cubic_command(const Cubic& c) {
  return PathCmd::cubic_to(c.c1, c.c2, c.p3);
}

// Whether a MoveTo-plus-cubics path measures more than 0.001 along the curve,
// sampled the way motion paths are measured when they are followed (about one
// sample per two units of control polygon, 8 to 256 per segment). A path
// shorter than that cannot be followed, so it is no path.
bool has_followable_length(const Path& path) {
  constexpr float kMinLength = 0.001f;
  float total = 0;
  Vec2 current = path[0].p[0];
  Vec2 prev = current;
  for (std::size_t i = 1; i < path.size(); ++i) {
    const PathCmd cmd = path[i];
    const Vec2 c1 = cmd.p[0], c2 = cmd.p[1], end = cmd.p[2];
    const float polygon = vec2_length(c1.x - current.x, c1.y - current.y) +
                          vec2_length(c2.x - c1.x, c2.y - c1.y) +
                          vec2_length(end.x - c2.x, end.y - c2.y);
    const int n = std::clamp(saturating_cast<int>(std::ceil(0.5f * polygon)), 8, 256);
    for (int j = 1; j <= n; ++j) {
      const Vec2 p = cubic_point(Cubic{current, c1, c2, end}, float(j) / float(n));
      total += vec2_length(p.x - prev.x, p.y - prev.y);
      if (total > kMinLength) return true;
      prev = p;
    }
    current = end;
  }
  return false;
}

bool within_path_limit(Vec2 p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= kMotionPathLimit &&
         std::fabs(p.y) <= kMotionPathLimit;
}

}  // namespace

const Track* motion_track_for_property(const Motion& motion, PropertyId id) {
  for (const Track& t : motion.tracks) {
    if (t.property == id) return &t;
  }
  return nullptr;
}

Track* motion_track_for_property(Motion& motion, PropertyId id) {
  for (Track& t : motion.tracks) {
    if (t.property == id) return &t;
  }
  return nullptr;
}

Track* motion_set_key(Motion& motion, PropertyId id, std::uint32_t frame, float value,
                      float current) {
  if (Track* track = motion_track_for_property(motion, id)) {
    return track_set_key(*track, frame, value) ? track : nullptr;
  }
  Track fresh{id, {}};
  if (frame != 0) fresh.keys.push_back({Easing{}, 0, property_value_clamped(id, current)});
  // At most one key so far, so the new one always fits.
  if (!track_set_key(fresh, frame, value)) return nullptr;
  const std::uint32_t order = property_order(id);
  const auto pos = std::lower_bound(
      motion.tracks.begin(), motion.tracks.end(), order,
      [](const Track& t, std::uint32_t o) { return property_order(t.property) < o; });
  return &*motion.tracks.insert(pos, std::move(fresh));
}

bool motion_track_remove_key(Motion& motion, PropertyId id, std::uint32_t frame) {
  Track* track = motion_track_for_property(motion, id);
  if (!track) return false;
  const TrackKeyIndex at = track_key_index_at(*track, frame);
  if (!at.found) return false;
  track->keys.erase(track->keys.begin() + static_cast<std::ptrdiff_t>(at.index));
  std::erase_if(motion.tracks, [](const Track& t) { return t.keys.empty(); });
  return true;
}

std::vector<std::uint32_t> motion_key_frames(const Motion& motion) {
  std::vector<std::uint32_t> frames;
  for (const Track& t : motion.tracks) {
    for (const PropertyKey& k : t.keys)
      frames.push_back(k.frame);
  }
  std::sort(frames.begin(), frames.end());
  frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
  return frames;
}

void motion_remap_filter_slots(Motion& motion,
                               std::span<const std::optional<std::uint8_t>> new_slots) {
  constexpr std::uint8_t kSlotCount = 16;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < motion.tracks.size(); ++i) {
    Track& t = motion.tracks[i];
    if (t.property.is_filter()) {
      const std::size_t old = t.property.slot();
      if (old >= new_slots.size() || !new_slots[old] || *new_slots[old] >= kSlotCount) continue;
      t.property = t.property.with_slot(*new_slots[old]);
    }
    if (kept != i) motion.tracks[kept] = std::move(t);
    ++kept;
  }
  motion.tracks.erase(motion.tracks.begin() + static_cast<std::ptrdiff_t>(kept),
                      motion.tracks.end());
  sort_and_dedupe_tracks(motion.tracks);
}

std::optional<MotionKeySpan> motion_xy_key_span(const Motion& motion) {
  std::optional<MotionKeySpan> span;
  for (const Track& t : motion.tracks) {
    if (t.property != PropertyId::element(ElementProperty::x) &&
        t.property != PropertyId::element(ElementProperty::y)) {
      continue;
    }
    for (const PropertyKey& k : t.keys) {
      if (!span) {
        span = MotionKeySpan{k.frame, k.frame};
      } else {
        span->first = std::min(span->first, k.frame);
        span->last = std::max(span->last, k.frame);
      }
    }
  }
  return span;
}

std::optional<Path> motion_path_normalized(const Path& path) {
  Path out;
  Vec2 current{};
  Vec2 start{};
  std::size_t segments = 0;
  const auto begin_segment = [&] {
    if (out.empty()) {
      out.move_to(current);
      start = current;
    }
  };
  for (const PathCmd cmd : path) {
    if (segments == kMaxMotionPathSegments) break;
    if (cmd.tag == PathTag::MoveTo) {
      if (segments > 0) break;  // only the first subpath
      out.clear();
      out.move_to(cmd.p[0]);
      current = start = cmd.p[0];
      continue;
    }
    if (cmd.tag == PathTag::Close) {
      if (vec2_length(current.x - start.x, current.y - start.y) > 0.000001f) {
        begin_segment();
        out.push(cubic_command(cubic_from_line(current, start)));
        ++segments;
      }
      break;
    }
    begin_segment();
    switch (cmd.tag) {
      case PathTag::LineTo:
        out.push(cubic_command(cubic_from_line(current, cmd.p[0])));
        break;
      case PathTag::QuadTo:
        out.push(cubic_command(cubic_from_quad(current, cmd.p[0], cmd.p[1])));
        break;
      default:  // CubicTo
        out.push(cmd);
        break;
    }
    current = cmd.end();
    ++segments;
  }
  if (segments == 0) return std::nullopt;
  for (const Vec2 p : out.points()) {
    if (!within_path_limit(p)) return std::nullopt;
  }
  if (!has_followable_length(out)) return std::nullopt;
  return out;
}

std::vector<MotionPin> motion_path_pins(const Motion& motion) {
  std::vector<MotionPin> kept;
  if (!motion.path) return kept;
  const auto span = motion_xy_key_span(motion);
  if (!span) return kept;
  const std::size_t commands = motion.path->size();
  for (const MotionPin& pin : motion.pins) {
    if (!(span->first < pin.frame && pin.frame < span->last)) continue;
    // Neither end of the path: those are pinned to the span's ends already.
    if (pin.anchor == 0 || std::size_t{pin.anchor} + 1 >= commands) continue;
    if (!kept.empty() && (pin.frame <= kept.back().frame || pin.anchor <= kept.back().anchor)) {
      continue;
    }
    kept.push_back(pin);
  }
  return kept;
}

bool motion_is_normalized(const Motion& motion) {
  if (motion.path) {
    const auto normalized = motion_path_normalized(*motion.path);
    if (!normalized || !(*normalized == *motion.path)) return false;
  }
  if (motion.pins != motion_path_pins(motion)) return false;
  for (const Track& t : motion.tracks) {
    if (!track_is_normalized(t)) return false;
  }
  for (std::size_t i = 1; i < motion.tracks.size(); ++i) {
    if (property_order(motion.tracks[i].property) <=
        property_order(motion.tracks[i - 1].property)) {
      return false;
    }
  }
  return true;
}

void motion_normalize(Motion& motion) {
  if (motion.path) {
    auto normalized = motion_path_normalized(*motion.path);
    if (!normalized) {
      motion.path.reset();
    } else if (!(*normalized == *motion.path)) {
      motion.path = std::move(*normalized);
    }
  }

  for (Track& t : motion.tracks)
    normalize_keys(t);
  std::erase_if(motion.tracks, [](const Track& t) { return t.keys.empty(); });
  sort_and_dedupe_tracks(motion.tracks);

  auto& pins = motion.pins;
  if (pins.size() > kMaxMotionPins) {
    pins.erase(pins.begin() + static_cast<std::ptrdiff_t>(kMaxMotionPins), pins.end());
  }
  std::stable_sort(pins.begin(), pins.end(),
                   [](const MotionPin& a, const MotionPin& b) { return a.frame < b.frame; });
  pins.erase(std::unique(pins.begin(), pins.end(),
                         [](const MotionPin& a, const MotionPin& b) { return a.frame == b.frame; }),
             pins.end());
  pins = motion_path_pins(motion);
}

}  // namespace kestrova
