#pragma once
// The order animated properties are listed and sorted in, and the eased
// progress of a classic tween for the tween as a whole and for each property
// group with an ease of its own.

#include <cstdint>

#include "doc/property_id.hpp"

namespace kestrova {

struct Tween;

// One key of a motion named by its property and frame.
struct MotionKeyRef {
  PropertyId property;
  std::uint32_t frame = 0;
  friend constexpr bool operator==(const MotionKeyRef&, const MotionKeyRef&) = default;
};

// Less-than tests for stable sorts: by property rank, then by frame. Equal
// entries are not less than each other, so a stable sort keeps their order.
bool property_order_less(PropertyId a, PropertyId b);
bool property_frame_order_less(const MotionKeyRef& a, const MotionKeyRef& b);

struct TweenProgress {
  float base = 0;  // the tween's own ease
  float position = 0;
  float rotation = 0;
  float scale = 0;
  float color = 0;
  float filters = 0;
  bool keep_area = false;
  friend constexpr bool operator==(const TweenProgress&, const TweenProgress&) = default;
};

// Every group without an ease of its own (the first entry for a group wins)
// follows `base`.
TweenProgress tween_progress(const Tween& tween, float t);

}  // namespace kestrova
