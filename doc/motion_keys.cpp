#include "doc/motion_keys.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <utility>

#include "base/saturate.hpp"
#include "doc/document.hpp"
#include "doc/element_animation.hpp"
#include "doc/equality.hpp"
#include "doc/equality_guard.hpp"
#include "doc/motion_edit.hpp"
#include "doc/motion_eval.hpp"
#include "doc/motion_normal.hpp"
#include "doc/property_table.hpp"
#include "doc/track.hpp"

namespace kestrova {
namespace {

constexpr std::uint32_t kMaxFrame = std::numeric_limits<std::uint32_t>::max();
constexpr std::int64_t kUnbounded = std::numeric_limits<std::int64_t>::max();
constexpr float kSameValue = 0.0001f;

const PropertyId kX = PropertyId::element(ElementProperty::x);
const PropertyId kY = PropertyId::element(ElementProperty::y);
const PropertyId kRotation = PropertyId::element(ElementProperty::rotation);

std::uint64_t ref_key(const MotionKeyRef& r) {
  return (std::uint64_t{r.property.bits()} << 32) | r.frame;
}

using RefSet = std::unordered_set<std::uint64_t>;

RefSet ref_set(std::span<const MotionKeyRef> refs) {
  RefSet set;
  set.reserve(refs.size());
  for (const MotionKeyRef& r : refs)
    set.insert(ref_key(r));
  return set;
}

bool contains(const RefSet& set, PropertyId p, std::uint32_t frame) {
  return set.contains(ref_key({p, frame}));
}

bool has_key(const Motion& motion, const MotionKeyRef& r) {
  const Track* t = motion_track_for_property(motion, r.property);
  return t && track_key_index_at(*t, r.frame).found;
}

// A frame moved by `shift`; a result outside the frame range leaves it as
// it was.
std::uint32_t shifted(std::uint32_t frame, std::int64_t shift) {
  const std::int64_t v = std::int64_t{frame} + shift;
  if (v < 0 || v > std::int64_t{kMaxFrame}) return frame;
  return static_cast<std::uint32_t>(v);
}

// The limit for a selection already resolved.
std::int64_t shift_limit(const Motion& motion, std::span<const MotionKeyRef> selection,
                         std::int64_t wanted, std::uint32_t last_frame) {
  // Nothing selected moves nothing, whatever was wanted.
  if (selection.empty()) return 0;
  const RefSet selected = ref_set(selection);
  std::int64_t f = std::numeric_limits<std::int64_t>::min();
  std::int64_t g = kUnbounded;
  for (const MotionKeyRef& r : selection) {
    const Track& t = *motion_track_for_property(motion, r.property);
    const std::size_t i = track_key_index_at(t, r.frame).index;
    const std::int64_t u = r.frame;
    std::int64_t lo = 0;
    if (i > 0 && !contains(selected, r.property, t.keys[i - 1].frame)) {
      lo = std::int64_t{t.keys[i - 1].frame} + 1;
    }
    std::int64_t w = kUnbounded;
    if (i + 1 < t.keys.size() && !contains(selected, r.property, t.keys[i + 1].frame)) {
      w = std::int64_t{t.keys[i + 1].frame} - 1;
    }
    const std::int64_t hi = std::min(w, std::max(u, std::int64_t{last_frame}));
    f = std::max(f, lo - u);
    g = std::min(g, hi - u);
  }
  if (g < f) return 0;
  return std::clamp(wanted, std::min(f, std::int64_t{0}), std::max(g, std::int64_t{0}));
}

// f·B / A to the nearest frame, halves up; f·B cannot overflow 64 bits, the
// quotient is held to the frame range.
std::uint32_t rescaled_frame(std::uint32_t f, std::uint32_t old_last, std::uint32_t new_last) {
  const std::uint64_t scaled = saturating_add(
      saturating_mul(std::uint64_t{f}, std::uint64_t{new_last}), std::uint64_t{old_last / 2});
  return saturating_int<std::uint32_t>(scaled / old_last);
}

struct FrameMove {
  std::uint32_t old_frame;
  std::uint32_t new_frame;
};

// Rescales one track; returns each key's (old, new) frame pair.
std::vector<FrameMove> rescale_track(Track& track, std::uint32_t old_last, std::uint32_t new_last) {
  auto& keys = track.keys;
  const std::size_t n = keys.size();
  std::vector<std::int64_t> at(n);
  for (std::size_t i = 0; i < n; ++i)
    at[i] = rescaled_frame(keys[i].frame, old_last, new_last);
  for (std::size_t i = 1; i < n; ++i)
    at[i] = std::max(at[i], at[i - 1] + 1);
  // Keys of the old span are pushed back inside the new one, last first.
  std::size_t inside = 0;
  while (inside < n && keys[inside].frame <= old_last)
    ++inside;
  std::int64_t room = new_last;
  for (std::size_t i = inside; i-- > 0;) {
    at[i] = std::max<std::int64_t>(std::min(at[i], room), 0);
    room = at[i] - 1;
  }

  std::vector<FrameMove> moves(n);
  std::vector<PropertyKey> kept;
  kept.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto frame = saturating_int<std::uint32_t>(at[i]);
    moves[i] = {keys[i].frame, frame};
    if (!kept.empty()) {
      PropertyKey& prev = kept.back();
      // Several keys squeezed onto frame 0: the first one stays.
      if (frame == 0 && prev.frame == 0) continue;
      if (frame <= prev.frame) {
        prev.ease = std::move(keys[i].ease);
        prev.value = keys[i].value;
        continue;
      }
    }
    kept.push_back({std::move(keys[i].ease), frame, keys[i].value});
  }
  keys = std::move(kept);
  return moves;
}

std::optional<float> filter_value(const Element& e, PropertyId p) {
  const auto* filters = element_filters(e);
  if (!filters || p.slot() >= filters->size()) return std::nullopt;
  return filter_field_value((*filters)[p.slot()].filter, filter_field_of(p));
}

KESTROVA_COMPARES_ALL_FIELDS(Motion, 6, 152);
bool same_motion(const Motion& a, const Motion& b) {
  return a.target == b.target && a.orient == b.orient && a.keep_area == b.keep_area &&
         a.tracks == b.tracks && a.path == b.path && a.pins == b.pins;
}

// The properties a join covers, in property order.
std::vector<PropertyId> join_properties(const Motion& first, const Element& first_element,
                                        const Motion& second, const Element& second_element) {
  std::vector<PropertyId> ids;
  for (int i = 0; i < kElementPropertyCount; ++i) {
    ids.push_back(PropertyId::element(static_cast<ElementProperty>(i)));
  }
  for (const Motion* m : {&first, &second}) {
    for (const Track& t : m->tracks) {
      const PropertyId p = t.property;
      if (!p.is_filter() || std::find(ids.begin(), ids.end(), p) != ids.end()) continue;
      if (!filter_value(first_element, p) || !filter_value(second_element, p)) {
        continue;
      }
      ids.push_back(p);
    }
  }
  std::stable_sort(ids.begin(), ids.end(), property_order_less);
  return ids;
}

const Easing* ease_at_or_before(const Track& t, std::uint32_t frame) {
  const Easing* ease = nullptr;
  for (const PropertyKey& k : t.keys) {
    if (k.frame > frame) break;
    ease = &k.ease;
  }
  return ease;
}

// The joined keys of one property, or none when it needs no track.
std::optional<std::vector<PropertyKey>> joined_keys(PropertyId p, const Track* t1, const Track* t2,
                                                    float s1, float s2, std::uint32_t z) {
  const std::uint32_t u = z - 1;
  std::vector<PropertyKey> k;
  if (t1) {
    bool at_u = false;
    bool after_u = false;
    for (const PropertyKey& key : t1->keys) {
      if (key.frame < z) k.push_back(key);
      at_u = at_u || key.frame == u;
      after_u = after_u || key.frame > u;
    }
    if ((after_u && !at_u) || t1->keys.empty()) {
      const std::uint32_t frame = k.empty() ? 0 : u;
      const float value = track_value_at(*t1, static_cast<float>(frame), false).value_or(s1);
      const Easing* ease = ease_at_or_before(*t1, frame);
      k.push_back({ease ? *ease : Easing{}, frame, value});
    }
  } else {
    if (!t2 && std::fabs(s1 - s2) <= kSameValue) return std::nullopt;
    k.push_back({Easing{}, 0, s1});
  }
  const float v = k.back().value;

  std::vector<PropertyKey> l;
  if (t2) {
    l = t2->keys;
    for (PropertyKey& key : l)
      key.frame = saturating_add(key.frame, z);
  } else {
    l.push_back({Easing{}, z, s2});
  }

  // The second part continues the turn with the smallest jump.
  if (p == kRotation && !l.empty()) {
    const float turns = std::round((v - l.front().value) / 360.0f);
    for (PropertyKey& key : l)
      key.value = property_value_clamped(p, key.value + turns * 360.0f);
  }

  // A jump at the seam holds the value to the first span's last frame and
  // changes it over the one frame into the second.
  if (!l.empty() && std::fabs(l.front().value - v) > kSameValue) {
    k.back().ease = Easing{};
    if (k.back().frame < u) k.push_back({Easing{}, u, v});
  }

  k.insert(k.end(), std::make_move_iterator(l.begin()), std::make_move_iterator(l.end()));
  if (k.size() > kMaxTrackKeys) k.resize(kMaxTrackKeys);
  return k;
}

}  // namespace

std::vector<MotionKeyRef> motion_resolve_keys(const Motion& motion,
                                              std::span<const MotionKeyRef> requested) {
  std::vector<std::uint32_t> pin_frames;
  for (const MotionPin& pin : motion_path_pins(motion))
    pin_frames.push_back(pin.frame);

  std::vector<MotionKeyRef> out;
  RefSet seen;
  auto add = [&](const MotionKeyRef& r) {
    if (has_key(motion, r) && seen.insert(ref_key(r)).second) out.push_back(r);
  };
  const std::size_t n = std::min(requested.size(), kMaxKeyRequest);
  for (const MotionKeyRef& r : requested.first(n)) {
    add(r);
    // Asked for or not, the other half of a pinned position comes along.
    if ((r.property == kX || r.property == kY) &&
        std::binary_search(pin_frames.begin(), pin_frames.end(), r.frame)) {
      add({kX, r.frame});
      add({kY, r.frame});
    }
  }
  std::stable_sort(out.begin(), out.end(), property_frame_order_less);
  return out;
}

std::int64_t motion_key_shift_limit(const Motion& motion, std::span<const MotionKeyRef> selection,
                                    std::int64_t wanted, std::uint32_t last_frame) {
  return shift_limit(motion, motion_resolve_keys(motion, selection), wanted, last_frame);
}

MotionKeyMove motion_move_keys(Motion& motion, std::span<const MotionKeyRef> requested,
                               std::int64_t wanted, std::uint32_t last_frame) {
  MotionKeyMove result;
  result.selection = motion_resolve_keys(motion, requested);
  result.shift = shift_limit(motion, result.selection, wanted, last_frame);
  if (result.shift == 0) return result;

  const RefSet selected = ref_set(result.selection);
  std::vector<std::uint32_t> pin_frames;
  for (const MotionPin& pin : motion_path_pins(motion)) {
    if (contains(selected, kX, pin.frame) && contains(selected, kY, pin.frame)) {
      pin_frames.push_back(pin.frame);
    }
  }
  for (Track& t : motion.tracks) {
    for (PropertyKey& k : t.keys) {
      if (contains(selected, t.property, k.frame)) k.frame = shifted(k.frame, result.shift);
    }
  }
  for (MotionPin& pin : motion.pins) {
    if (std::find(pin_frames.begin(), pin_frames.end(), pin.frame) != pin_frames.end()) {
      pin.frame = shifted(pin.frame, result.shift);
    }
  }
  motion.pins = motion_path_pins(motion);
  for (MotionKeyRef& r : result.selection)
    r.frame = shifted(r.frame, result.shift);
  return result;
}

void motion_rescale_keys(Motion& motion, std::uint32_t old_length, std::uint32_t new_length) {
  if (old_length < 2) return;
  const std::uint32_t old_last = old_length - 1;
  const std::uint32_t new_last = new_length == 0 ? 0 : new_length - 1;
  if (old_last == new_last) return;

  std::vector<FrameMove> x_moves;
  for (Track& t : motion.tracks) {
    std::vector<FrameMove> moves = rescale_track(t, old_last, new_last);
    if (t.property == kX) x_moves = std::move(moves);
  }

  // A pin follows the X key it was pinned with.
  std::vector<MotionPin> pins;
  for (const MotionPin& pin : motion.pins) {
    const auto x =
        std::lower_bound(x_moves.begin(), x_moves.end(), pin.frame,
                         [](const FrameMove& m, std::uint32_t f) { return m.old_frame < f; });
    const std::uint32_t frame = x != x_moves.end() && x->old_frame == pin.frame
                                    ? x->new_frame
                                    : rescaled_frame(pin.frame, old_last, new_last);
    if (!pins.empty() && frame <= pins.back().frame) continue;
    pins.push_back({frame, pin.anchor});
  }
  motion.pins = std::move(pins);
  motion.pins = motion_path_pins(motion);
}

std::optional<Motion> motion_join(const Motion& first, const Element& first_element,
                                  std::uint32_t first_length, const Motion& second,
                                  const Element& second_element) {
  const std::uint32_t z = first_length;
  const ElementPropertyValues v1 = element_property_values(first_element);
  if (z > 0 && same_motion(second, motion_split_tail(first, v1, z))) {
    if (element_eq(second_element,
                   motion_element_at_frame(first, first_element, static_cast<float>(z)))) {
      return first;
    }
    if (first.path) return std::nullopt;
  }
  if (first.path || z == 0 || second.path) return std::nullopt;

  const ElementPropertyValues v2 = element_property_values(second_element);
  Motion joined;
  joined.target = first.target;
  joined.orient = first.orient;
  joined.keep_area = first.keep_area;
  for (const PropertyId p : join_properties(first, first_element, second, second_element)) {
    float s1 = 0;
    float s2 = 0;
    if (p.is_filter()) {
      s1 = filter_value(first_element, p).value_or(0.0f);
      s2 = filter_value(second_element, p).value_or(0.0f);
    } else {
      s1 = v1[static_cast<std::size_t>(p.element_property())];
      s2 = v2[static_cast<std::size_t>(p.element_property())];
    }
    auto keys = joined_keys(p, motion_track_for_property(first, p),
                            motion_track_for_property(second, p), s1, s2, z);
    if (keys) joined.tracks.push_back({p, std::move(*keys)});
  }
  return joined;
}

}  // namespace kestrova
