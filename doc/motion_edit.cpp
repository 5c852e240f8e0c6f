#include "doc/motion_edit.hpp"

#include <algorithm>
#include <utility>

#include "base/saturate.hpp"
#include "doc/motion_path.hpp"
#include "doc/property_table.hpp"
#include "doc/track.hpp"
#include "geom/anchor_edit.hpp"
#include "geom/cubic_run.hpp"
#include "geom/path.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kMaxPinnablePathCommands = 1000;

const PropertyId kX = PropertyId::element(ElementProperty::x);
const PropertyId kY = PropertyId::element(ElementProperty::y);
const PropertyId kScaleX = PropertyId::element(ElementProperty::scale_x);
const PropertyId kScaleY = PropertyId::element(ElementProperty::scale_y);
const PropertyId kRotation = PropertyId::element(ElementProperty::rotation);

constexpr std::size_t at(ElementProperty p) {
  return static_cast<std::size_t>(p);
}

bool strictly_inside(const std::optional<MotionKeySpan>& span, std::uint32_t frame) {
  return span && span->first < frame && frame < span->last;
}

bool has_key_with(const Motion& motion, PropertyId id, std::uint32_t frame, float value) {
  const Track* t = motion_track_for_property(motion, id);
  if (!t) return false;
  const TrackKeyIndex k = track_key_index_at(*t, frame);
  return k.found && t->keys[k.index].value == value;
}

// Sets the key unless it already holds exactly that value. False when a full
// track cannot take the key.
bool ensure_key(Motion& motion, PropertyId id, std::uint32_t frame, float value, float current) {
  if (has_key_with(motion, id, frame, value)) return true;
  return motion_set_key(motion, id, frame, value, current) != nullptr;
}

bool set_xy_keys(Motion& motion, std::uint32_t frame, Vec2 p, float own_x, float own_y) {
  return ensure_key(motion, kX, frame, p.x, own_x) && ensure_key(motion, kY, frame, p.y, own_y);
}

void remove_xy_keys(Motion& motion, std::uint32_t frame) {
  motion_track_remove_key(motion, kX, frame);
  motion_track_remove_key(motion, kY, frame);
}

// The all-or-nothing form of motion_sync_pin_keys: false when a full track
// refused a key (the motion is then half synced and must be dropped).
bool sync_pin_keys(Motion& motion, float own_x, float own_y) {
  if (!motion.path) return true;
  const Path& path = *motion.path;
  for (const MotionPin& pin : motion_path_pins(motion)) {
    if (pin.anchor >= path.size() || path.tag(pin.anchor) == PathTag::Close) continue;
    if (!set_xy_keys(motion, pin.frame, path[pin.anchor].end(), own_x, own_y)) return false;
  }
  return true;
}

Vec2 own_xy(const ElementPropertyValues& own) {
  return {own[at(ElementProperty::x)], own[at(ElementProperty::y)]};
}

// Unpins on a motion being edited (no copy needed).
std::optional<MotionPin> unpin(Motion& motion, std::uint32_t frame) {
  const auto pin = std::find_if(motion.pins.begin(), motion.pins.end(),
                                [frame](const MotionPin& p) { return p.frame == frame; });
  if (pin == motion.pins.end()) return std::nullopt;
  const MotionPin removed = *pin;
  const auto span = motion_xy_key_span(motion);
  motion.pins.erase(pin);
  if (strictly_inside(span, frame)) remove_xy_keys(motion, frame);
  return removed;
}

const Easing* ease_at_or_before(const Track& t, std::uint32_t frame) {
  const auto after =
      std::upper_bound(t.keys.begin(), t.keys.end(), frame,
                       [](std::uint32_t f, const PropertyKey& k) { return f < k.frame; });
  return after == t.keys.begin() ? nullptr : &(after - 1)->ease;
}

std::unexpected<PinError> refused(PinErrorCode code, MotionKeySpan span = {}, MotionPin pin = {}) {
  return std::unexpected(PinError{code, span, pin});
}

}  // namespace

bool motion_set_path(Motion& motion, const Path& path, const ElementPropertyValues& own,
                     std::uint32_t fallback_last) {
  auto normalized = motion_path_normalized(path);
  if (!normalized) return false;
  const auto ends = path_indexed_end_points(*normalized);
  if (ends.empty()) return false;
  const Vec2 start = ends.front().second;
  const Vec2 end = ends.back().second;
  const Vec2 o = own_xy(own);

  Motion m = motion;
  if (!m.path && m.pins.empty()) {
    auto derived = motion_path_from_tracks(m, o);
    if (derived && derived->path.size() == normalized->size()) m.pins = std::move(derived->pins);
  }

  auto span = motion_xy_key_span(m);
  if (!span || span->first >= span->last) {
    // A one-frame span has no room to move along a path.
    if (fallback_last == 0) return false;
    span = MotionKeySpan{0, fallback_last};
  }
  if (!set_xy_keys(m, span->first, start, o.x, o.y) || !set_xy_keys(m, span->last, end, o.x, o.y)) {
    return false;
  }

  const std::size_t last_command = normalized->size() - 1;
  m.path = std::move(*normalized);
  std::vector<MotionPin> kept;
  for (const MotionPin& pin : m.pins) {
    if (pin.anchor != 0 && pin.anchor < last_command) {
      kept.push_back(pin);
    } else if (strictly_inside(span, pin.frame)) {
      remove_xy_keys(m, pin.frame);
    }
  }
  m.pins = std::move(kept);
  if (!sync_pin_keys(m, o.x, o.y)) return false;
  motion = std::move(m);
  return true;
}

bool motion_path_move_point(Motion& motion, std::uint32_t anchor, float dx, float dy,
                            const ElementPropertyValues& own, std::uint32_t fallback_last) {
  if (!motion.path) return false;
  Path moved = *motion.path;
  if (!path_move_anchor(moved, anchor, dx, dy)) return false;
  return motion_set_path(motion, moved, own, fallback_last);
}

bool motion_path_split_segment(Motion& motion, std::uint32_t command, float t) {
  // One more anchor must still fit the path's 1000 segments.
  if (!motion.path || motion.path->size() > kMaxPinnablePathCommands) return false;
  Path split = *motion.path;
  if (!path_split_command(split, command, t)) return false;
  motion.path = std::move(split);
  for (MotionPin& pin : motion.pins) {
    if (pin.anchor >= command) pin.anchor = saturating_add(pin.anchor, std::uint32_t{1});
  }
  return true;
}

bool motion_path_delete_point(Motion& motion, std::uint32_t anchor) {
  if (!motion.path) return false;
  Path merged = *motion.path;
  if (!path_merge_at_anchor(merged, anchor)) return false;
  const auto span = motion_xy_key_span(motion);
  motion.path = std::move(merged);
  std::vector<MotionPin> kept;
  for (MotionPin pin : motion.pins) {
    if (pin.anchor == anchor) {
      if (strictly_inside(span, pin.frame)) remove_xy_keys(motion, pin.frame);
      continue;
    }
    if (pin.anchor > anchor) --pin.anchor;
    kept.push_back(pin);
  }
  motion.pins = std::move(kept);
  return true;
}

bool motion_path_extend(Motion& motion, std::uint32_t frame, float x, float y,
                        const ElementPropertyValues& own) {
  const auto span = motion_xy_key_span(motion);
  if (!motion.path || !span || span->first >= span->last || span->last >= frame ||
      motion.path->size() > kMaxPinnablePathCommands) {
    return false;
  }
  Path longer = *motion.path;
  longer.line_to({x, y});
  auto normalized = motion_path_normalized(longer);
  if (!normalized || normalized->size() != motion.path->size() + 1) return false;

  Motion m = motion;
  m.pins = motion_path_pins(m);
  m.pins.push_back({span->last, static_cast<std::uint32_t>(motion.path->size() - 1)});
  const Vec2 o = own_xy(own);
  if (!set_xy_keys(m, frame, {x, y}, o.x, o.y)) return false;
  m.path = std::move(*normalized);
  if (!sync_pin_keys(m, o.x, o.y)) return false;
  motion = std::move(m);
  return true;
}

void motion_sync_pin_keys(Motion& motion, float own_x, float own_y) {
  Motion m = motion;
  // A full track refusing a key leaves the motion as it was.
  if (sync_pin_keys(m, own_x, own_y)) motion = std::move(m);
}

PinEditResult motion_pin_anchor(Motion& motion, std::uint32_t anchor, std::uint32_t frame,
                                Vec2 own) {
  if (!motion.path) return refused(PinErrorCode::no_path);
  const Path& path = *motion.path;
  if (anchor >= path.size()) return refused(PinErrorCode::no_such_anchor);
  if (anchor == 0 || anchor + std::size_t{1} == path.size()) {
    return refused(PinErrorCode::end_anchor);
  }
  const auto span = motion_xy_key_span(motion);
  if (!strictly_inside(span, frame)) {
    return refused(PinErrorCode::outside_span, span.value_or(MotionKeySpan{}));
  }
  if (path.tag(anchor) == PathTag::Close) {
    return refused(PinErrorCode::no_such_anchor);
  }
  const Vec2 p = path[anchor].end();

  std::vector<MotionPin> pins = motion_path_pins(motion);
  for (const MotionPin& other : pins) {
    if (other.frame == frame || other.anchor == anchor) continue;
    if ((other.anchor < anchor) != (other.frame < frame)) {
      return refused(PinErrorCode::crossing, {}, other);
    }
  }

  Motion m = motion;
  m.pins = std::move(pins);
  const auto moved = std::find_if(m.pins.begin(), m.pins.end(), [&](const MotionPin& q) {
    return q.anchor == anchor && q.frame != frame;
  });
  if (moved != m.pins.end()) unpin(m, moved->frame);
  std::erase_if(m.pins, [frame](const MotionPin& q) { return q.frame == frame; });
  const auto place =
      std::upper_bound(m.pins.begin(), m.pins.end(), frame,
                       [](std::uint32_t f, const MotionPin& q) { return f < q.frame; });
  m.pins.insert(place, MotionPin{frame, anchor});
  // Only a full track can refuse the keys; the pin then cannot be placed.
  if (!set_xy_keys(m, frame, p, own.x, own.y)) {
    return refused(PinErrorCode::cannot_place);
  }
  motion = std::move(m);
  return anchor;
}

PinEditResult motion_pin_point(Motion& motion, std::uint32_t frame,
                               const ElementPropertyValues& own) {
  if (!motion.path) return refused(PinErrorCode::no_path);
  const auto span = motion_xy_key_span(motion);
  if (!strictly_inside(span, frame)) {
    return refused(PinErrorCode::outside_span, span.value_or(MotionKeySpan{}));
  }
  for (const MotionPin& pin : motion_path_pins(motion)) {
    if (pin.frame == frame) return pin.anchor;
  }
  const auto sampler = motion_path_sampler(motion, own);
  if (!sampler) return refused(PinErrorCode::no_path);
  const float d = motion_path_distance_at(*sampler, static_cast<float>(frame));
  if (d < 0 || d > sampler->total_length()) {
    return refused(PinErrorCode::cannot_place);
  }
  const CubicRunParam at = cubic_path_param_at_length(sampler->curve.samples, d);
  const std::uint32_t m =
      at.segment < sampler->curve.segments.size() ? sampler->curve.segments[at.segment].command : 0;

  Motion copy = motion;
  std::uint32_t anchor = m;
  if (at.t <= 0.001f) {
    anchor = m == 0 ? 0 : m - 1;
  } else if (at.t < 0.999f) {
    if (copy.path->size() > kMaxPinnablePathCommands) {
      return refused(PinErrorCode::too_many_points);
    }
    if (!motion_path_split_segment(copy, m, at.t)) {
      return refused(PinErrorCode::cannot_place);
    }
  }
  const auto pinned = motion_pin_anchor(copy, anchor, frame, own_xy(own));
  if (pinned) motion = std::move(copy);
  return pinned;
}

std::optional<MotionPin> motion_unpin_point(Motion& motion, std::uint32_t frame) {
  return unpin(motion, frame);
}

bool motion_remove_key(Motion& motion, PropertyId id, std::uint32_t frame) {
  if (id != kX && id != kY) return motion_track_remove_key(motion, id, frame);

  const Track* track = motion_track_for_property(motion, id);
  const bool had_key = track && track_key_index_at(*track, frame).found;
  // Nothing to remove: the motion stays exactly as it was.
  if (!had_key) return false;

  const auto span = motion_xy_key_span(motion);
  motion.pins = motion_path_pins(motion);
  const auto pin = std::find_if(motion.pins.begin(), motion.pins.end(),
                                [frame](const MotionPin& p) { return p.frame == frame; });
  if (pin != motion.pins.end()) {
    // A pinned frame's X and Y keys go together.
    motion.pins.erase(pin);
    if (strictly_inside(span, frame)) remove_xy_keys(motion, frame);
    return true;
  }
  motion_track_remove_key(motion, id, frame);
  motion.pins = motion_path_pins(motion);
  return true;
}

Motion motion_split_tail(const Motion& motion, const ElementPropertyValues& own,
                         std::uint32_t split) {
  const float s = static_cast<float>(split);
  Motion tail;
  tail.target = motion.target;
  tail.orient = motion.orient;
  tail.keep_area = motion.keep_area;
  for (const Track& t : motion.tracks) {
    const bool geometric = motion.keep_area && (t.property == kScaleX || t.property == kScaleY);
    const auto v = track_value_at(t, s, geometric);
    if (!v) continue;
    Track out{t.property, {}};
    const Easing* ease = ease_at_or_before(t, split);
    out.keys.push_back({ease ? *ease : Easing{}, 0, *v});
    for (const PropertyKey& k : t.keys) {
      if (k.frame > split) out.keys.push_back({k.ease, k.frame - split, k.value});
    }
    tail.tracks.push_back(std::move(out));
  }

  const auto sampler = motion_path_sampler(motion, own);
  if (!sampler) return tail;
  const float d = motion_path_distance_at(*sampler, s);
  auto rest = cubic_path_tail_from_length(sampler->curve, d);
  if (!rest) {
    // At or past the path's end: the object stays where the path left it.
    const Vec2 p = motion_path_point_at(*sampler, s);
    std::erase_if(tail.tracks, [](const Track& t) { return t.property == kX || t.property == kY; });
    tail.tracks.insert(tail.tracks.begin(),
                       {Track{kX, {{Easing{}, 0, p.x}}}, Track{kY, {{Easing{}, 0, p.y}}}});
  } else {
    tail.path = std::move(rest);
    const CubicRunParam at = cubic_path_param_at_length(sampler->curve.samples, d);
    const std::uint32_t w = sampler->curve.segments[at.segment].command;
    for (const MotionPin& pin : motion_path_pins(motion)) {
      if (pin.frame > split && pin.anchor >= w) {
        tail.pins.push_back({pin.frame - split, pin.anchor - w + 1});
      }
    }
  }
  if (motion.orient) {
    if (Track* rotation = motion_track_for_property(tail, kRotation)) {
      // The new path starts in the direction the old one had at the split.
      const float turn = motion_path_turn_at(*sampler, s);
      for (PropertyKey& k : rotation->keys)
        k.value = property_value_clamped(kRotation, k.value + turn);
    }
  }
  return tail;
}

}  // namespace kestrova
