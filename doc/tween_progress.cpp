#include "doc/tween_progress.hpp"

#include "doc/document.hpp"
#include "doc/easing_eval.hpp"
#include "doc/property_table.hpp"

namespace kestrova {
namespace {

float group_value(const Tween& tween, TweenGroup group, float t, float base) {
  for (const auto& [g, ease] : tween.groups) {
    if (g == group) return easing_value(ease, t);
  }
  return base;
}

}  // namespace

bool property_order_less(PropertyId a, PropertyId b) {
  return property_order(a) < property_order(b);
}

bool property_frame_order_less(const MotionKeyRef& a, const MotionKeyRef& b) {
  const std::uint32_t ra = property_order(a.property);
  const std::uint32_t rb = property_order(b.property);
  if (ra != rb) return ra < rb;
  return a.frame < b.frame;
}

TweenProgress tween_progress(const Tween& tween, float t) {
  TweenProgress p;
  p.base = easing_value(tween.easing, t);
  p.position = group_value(tween, TweenGroup::position, t, p.base);
  p.rotation = group_value(tween, TweenGroup::rotation, t, p.base);
  p.scale = group_value(tween, TweenGroup::scale, t, p.base);
  p.color = group_value(tween, TweenGroup::color, t, p.base);
  p.filters = group_value(tween, TweenGroup::filters, t, p.base);
  p.keep_area = tween.keep_area;
  return p;
}

}  // namespace kestrova
