#include "engine/session/after_command.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <utility>
#include <variant>

#include "doc/element_animation.hpp"
#include "doc/element_properties.hpp"
#include "doc/equality.hpp"
#include "doc/motion_edit.hpp"
#include "doc/motion_eval.hpp"
#include "doc/motion_normal.hpp"
#include "doc/property_table.hpp"
#include "engine/session/edit_context.hpp"

namespace kestrova {
namespace {

constexpr float kChangeEpsilon = 0.0001f;
constexpr float kLinkedScaleEpsilon = 0.001f;
constexpr int kTransformChannels = 6;

PropertyId channel_id(int i) {
  return PropertyId::element(static_cast<ElementProperty>(i));
}

bool animates_any(const Motion& motion, int first, int last) {
  for (int i = first; i < last; ++i) {
    if (motion_track_for_property(motion, channel_id(i))) return true;
  }
  return false;
}

// Into [−180, 180): a turn by 350° reads as −10°.
float wrap_degrees(float d) {
  float r = std::fmod(d + 180.0f, 360.0f);
  if (r < 0) r += 360.0f;
  return r - 180.0f;
}

// Bends the path through the element's new place at the offset: the anchor
// pinned there (a new pin when none is) moves by the change.
void motion_path_move(Motion& motion, const ElementPropertyValues& base, std::uint32_t offset,
                      float dx, float dy) {
  std::optional<std::uint32_t> anchor;
  for (const MotionPin& pin : motion.pins) {
    if (pin.frame == offset) anchor = pin.anchor;
  }
  if (!anchor && offset == 0) anchor = 0;
  if (!anchor) {
    const PinEditResult pinned = motion_pin_point(motion, offset, base);
    if (!pinned) return;
    anchor = *pinned;
  }
  (void)motion_path_move_point(motion, *anchor, dx, dy, base, 0);
}

bool is_switch(FilterField field) {
  return field == FilterField::inner || field == FilterField::knockout ||
         field == FilterField::hide_object;
}

// Copies one animatable field between two filters of the same kind.
void copy_filter_field(Filter& to, const Filter& from, FilterFieldId field) {
  if (to.index() != from.index()) return;
  if (field.field == FilterField::quality || is_switch(field.field)) {
    std::visit(
        [&](auto& t) {
          using T = std::decay_t<decltype(t)>;
          const T& f = std::get<T>(from);
          if constexpr (requires { t.quality; }) {
            if (field.field == FilterField::quality) t.quality = f.quality;
          }
          if constexpr (requires { t.inner; }) {
            if (field.field == FilterField::inner) t.inner = f.inner;
          }
          if constexpr (requires { t.knockout; }) {
            if (field.field == FilterField::knockout) t.knockout = f.knockout;
          }
          if constexpr (requires { t.hide_object; }) {
            if (field.field == FilterField::hide_object) t.hide_object = f.hide_object;
          }
        },
        to);
    return;
  }
  Filter source = from;
  const std::optional<FilterFieldRef> out = filter_field_ref(to, field);
  const std::optional<FilterFieldRef> in = filter_field_ref(source, field);
  if (out && in) *out->place = *in->place;
}

bool same_kinds(const std::vector<FilterEntry>& a, const std::vector<FilterEntry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].filter.index() != b[i].filter.index()) return false;
  }
  return true;
}

// Finds the keyframe the capture was taken on, for change.
Keyframe* captured_keyframe(Engine& engine, const MotionKeyCapture& capture) {
  CommandExpected<Timeline*> timeline = edited_timeline_mut(engine);
  if (!timeline) return nullptr;
  for (Shared<Layer>& slot : (*timeline)->layers) {
    if (slot->id != capture.layer) continue;
    Layer& layer = layer_make_mut(slot);
    for (Shared<Keyframe>& keyframe : layer.keyframes) {
      if (keyframe->start == capture.span_start) return &keyframe_make_mut(keyframe);
    }
    return nullptr;
  }
  return nullptr;
}

}  // namespace

std::optional<MotionKeyCapture> motion_key_capture(std::uint64_t layer, Keyframe& keyframe,
                                                   std::uint32_t frame) {
  if (!keyframe.motion || keyframe.start > frame) return std::nullopt;
  const Motion& motion = *keyframe.motion;
  Shared<Element>* slot = nullptr;
  for (Shared<Element>& element : keyframe.elements) {
    if (element->id == motion.target) slot = &element;
  }
  if (!slot && keyframe.elements.size() == 1) slot = &keyframe.elements.front();
  if (!slot) return std::nullopt;
  const std::uint32_t offset = frame - keyframe.start;
  Element posed = motion_element_at_frame(motion, **slot, static_cast<float>(offset));
  if (element_eq(posed, **slot)) return std::nullopt;
  MotionKeyCapture capture{posed, **slot, layer, (*slot)->id, keyframe.start, offset};
  *slot = Shared<Element>::make(std::move(posed));
  return capture;
}

std::optional<std::vector<FilterEntry>> commit_filter_keys(Motion& motion,
                                                           const MotionKeyCapture& capture,
                                                           const Element& edited) {
  const std::vector<FilterEntry>* edited_filters = element_filters(edited);
  const std::vector<FilterEntry>* posed_filters = element_filters(capture.posed);
  if (!edited_filters || !posed_filters) return std::nullopt;
  const std::vector<FilterEntry>* base_filters = element_filters(capture.base);
  static const std::vector<FilterEntry> kNone;
  const std::vector<FilterEntry>& base = base_filters ? *base_filters : kNone;
  std::vector<FilterEntry> out = *edited_filters;

  if (!same_kinds(*edited_filters, *posed_filters)) {
    // Filters were added, removed or moved: tracks follow their filters.
    std::vector<bool> taken(out.size(), false);
    std::vector<std::optional<std::uint8_t>> new_slots(posed_filters->size());
    for (std::size_t p = 0; p < posed_filters->size(); ++p) {
      for (std::size_t e = 0; e < out.size(); ++e) {
        if (taken[e] || !filters_equal(std::span((*posed_filters).data() + p, 1),
                                       std::span(edited_filters->data() + e, 1))) {
          continue;
        }
        taken[e] = true;
        if (e < kMaxPropertyFilters) new_slots[p] = static_cast<std::uint8_t>(e);
        if (p < base.size()) out[e].filter = base[p].filter;
        break;
      }
    }
    motion_remap_filter_slots(motion, new_slots);
    return out;
  }

  const std::size_t count = std::min(out.size(), kMaxPropertyFilters);
  for (std::size_t i = 0; i < count; ++i) {
    const auto slot = static_cast<std::uint8_t>(i);
    for (const FilterFieldId field : filter_property_fields(out[i].filter)) {
      const std::optional<float> now = filter_field_value(out[i].filter, field);
      const std::optional<float> was = filter_field_value((*posed_filters)[i].filter, field);
      if (!now || !was || !(std::fabs(*now - *was) > kChangeEpsilon)) continue;
      const PropertyId id = filter_property(slot, field);
      if (capture.frame_offset == 0 && !motion_track_for_property(motion, id)) continue;
      std::optional<float> first;
      if (i < base.size()) first = filter_field_value(base[i].filter, field);
      (void)motion_set_key(motion, id, capture.frame_offset, *now, first.value_or(*was));
    }
  }
  // What the motion animates goes back to its base value; the motion drives it.
  for (const Track& track : motion.tracks) {
    if (!track.property.is_filter()) continue;
    const std::size_t slot = track.property.slot();
    if (slot >= out.size() || slot >= base.size()) continue;
    copy_filter_field(out[slot].filter, base[slot].filter, filter_field_of(track.property));
  }
  return out;
}

void commit_after_command(Engine& engine, MotionKeyCapture capture) {
  Keyframe* keyframe = captured_keyframe(engine, capture);
  if (!keyframe || !keyframe->motion) return;
  Shared<Element>* slot = nullptr;
  for (Shared<Element>& element : keyframe->elements) {
    if (element->id == capture.element) slot = &element;
  }
  if (!slot) return;
  Element edited = **slot;
  Motion& motion = *keyframe->motion;
  motion.target = capture.element;
  const std::uint32_t offset = capture.frame_offset;

  const ElementPropertyValues a = element_property_values(edited);
  const ElementPropertyValues p = element_property_values(capture.posed);
  ElementPropertyValues b = element_property_values(capture.base);
  const ElementPropertyValues m = motion_property_values_at(motion, b, static_cast<float>(offset));

  int first_channel = 0;
  if (motion.path) {
    const float dx = a[0] - p[0];
    const float dy = a[1] - p[1];
    if (std::hypot(dx, dy) > kChangeEpsilon) motion_path_move(motion, b, offset, dx, dy);
    first_channel = 2;  // the path carries the position
  }

  bool transform_base_changed = false;
  bool colour_base_changed = false;
  for (int i = first_channel; i < kElementPropertyCount; ++i) {
    const PropertyId id = channel_id(i);
    float d = a[i] - p[i];
    if (id.element_property() == ElementProperty::rotation) d = wrap_degrees(d);
    if (!std::isfinite(d) || std::fabs(d) <= kChangeEpsilon) continue;
    if (motion_scale_linked(motion, id)) {
      const float carried = motion_property_value_at(motion, b, id, static_cast<float>(offset));
      if (std::fabs(a[i] - carried) <= kLinkedScaleEpsilon) continue;
    }
    const float v = m[i] + d;
    if (offset == 0 && !motion_track_for_property(motion, id)) {
      b[i] = v;
      (i < kTransformChannels ? transform_base_changed : colour_base_changed) = true;
      continue;
    }
    (void)motion_set_key(motion, id, offset, v, b[i]);
  }

  std::optional<std::vector<FilterEntry>> filters = commit_filter_keys(motion, capture, edited);

  Element back = edited;
  if (filters) {
    if (std::vector<FilterEntry>* list = element_filters_mut(back)) *list = std::move(*filters);
  }
  back.transform = capture.base.transform;
  if (offset == 0 && transform_base_changed) {
    back.transform = animates_any(motion, 0, kTransformChannels) ? transform_from_property_values(b)
                                                                 : edited.transform;
  }
  back.color = capture.base.color;
  if (offset == 0 && colour_base_changed) {
    if (animates_any(motion, kTransformChannels, kElementPropertyCount)) {
      const std::vector<ColorEffectStyle> styles =
          motion_color_styles(motion, color_effect_style(capture.base.color));
      back.color = color_effect_from_properties(b, styles);
    } else {
      back.color = edited.color;
    }
  }
  *slot = Shared<Element>::make(std::move(back));
}

}  // namespace kestrova
