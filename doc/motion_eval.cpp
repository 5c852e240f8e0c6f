#include "doc/motion_eval.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include "base/saturate.hpp"
#include "doc/document.hpp"
#include "doc/element_animation.hpp"
#include "doc/motion_normal.hpp"
#include "doc/motion_path.hpp"
#include "doc/property_table.hpp"
#include "doc/track.hpp"

namespace kestrova {
namespace {

constexpr float kRadiansToDegrees = 57.29578f;
constexpr int kTransformCount = 6;

constexpr std::size_t at(ElementProperty p) {
  return static_cast<std::size_t>(p);
}

const PropertyId kScaleX = PropertyId::element(ElementProperty::scale_x);
const PropertyId kScaleY = PropertyId::element(ElementProperty::scale_y);

bool is_transform_property(PropertyId id) {
  return !id.is_filter() && at(id.element_property()) < kTransformCount;
}

bool is_colour_property(PropertyId id) {
  return !id.is_filter() && at(id.element_property()) >= kTransformCount;
}

bool has_transform_track(const Motion& motion) {
  return std::any_of(motion.tracks.begin(), motion.tracks.end(),
                     [](const Track& t) { return is_transform_property(t.property); });
}

std::size_t key_count(const Track* t) {
  return t ? t->keys.size() : 0;
}

// The track's value, or the fallback for a missing or empty track.
float track_or(const Track* t, float frame, bool geometric, float fallback) {
  if (!t) return fallback;
  return track_value_at(*t, frame, geometric).value_or(fallback);
}

ColorEffectStyle style_of(ElementProperty p) {
  switch (p) {
    case ElementProperty::alpha:
      return ColorEffectStyle::alpha;
    case ElementProperty::brightness:
      return ColorEffectStyle::brightness;
    case ElementProperty::tint:
    case ElementProperty::tint_red:
    case ElementProperty::tint_green:
    case ElementProperty::tint_blue:
      return ColorEffectStyle::tint;
    default:
      return ColorEffectStyle::advanced;
  }
}

// The own values with every object-property track's value at the frame.
void apply_object_tracks(const Motion& motion, ElementPropertyValues& v, float frame) {
  for (const Track& t : motion.tracks) {
    if (t.property.is_filter()) continue;
    if (const auto value = track_value_at(t, frame, false)) {
      v[at(t.property.element_property())] = *value;
    }
  }
}

// The six transform values of an affine, in the units of the properties.
std::array<float, kTransformCount> transform_values(const Affine& a) {
  const AffineParts p = affine_decompose(a);
  return {p.x,
          p.y,
          100.0f * p.sx,
          100.0f * p.sy,
          p.rotation * kRadiansToDegrees,
          std::atan(p.skew) * kRadiansToDegrees};
}

// An angle difference in degrees brought into (−180, 180].
float half_turn(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r > 180.0f) r -= 360.0f;
  if (r <= -180.0f) r += 360.0f;
  return r;
}

template <class F>
void set_switch(F& f, FilterField field, bool on) {
  switch (field) {
    case FilterField::inner:
      if constexpr (requires { f.inner; }) f.inner = on;
      break;
    case FilterField::knockout:
      if constexpr (requires { f.knockout; }) f.knockout = on;
      break;
    case FilterField::hide_object:
      if constexpr (requires { f.hide_object; }) f.hide_object = on;
      break;
    default:
      break;
  }
}

void apply_filter_value(Filter& filter, FilterFieldId field, float v) {
  const bool switched = field.field == FilterField::inner || field.field == FilterField::knockout ||
                        field.field == FilterField::hide_object;
  if (field.field == FilterField::quality) {
    std::visit(
        [v](auto& f) {
          if constexpr (requires { f.quality; }) {
            f.quality =
                static_cast<std::uint8_t>(std::clamp(saturating_cast<int>(std::round(v)), 1, 3));
          }
        },
        filter);
    return;
  }
  if (switched && filter_field_value(filter, field)) {
    std::visit([&](auto& f) { set_switch(f, field.field, v >= 0.5f); }, filter);
    return;
  }
  if (const auto ref = filter_field_ref(filter, field)) *ref->place = v / ref->scale;
}

void apply_filter_tracks(const Motion& motion, Element& copy, float frame) {
  struct Change {
    PropertyId id;
    float value;
  };
  const auto* filters = element_filters(copy);
  if (!filters) return;
  std::vector<Change> changes;
  for (const Track& t : motion.tracks) {
    if (!t.property.is_filter()) continue;
    const auto v = track_value_at(t, frame, false);
    if (!v || !std::isfinite(*v) || t.property.slot() >= filters->size()) continue;
    changes.push_back({t.property, *v});
  }
  // A text's shared block is copied only when a track reaches its filters.
  if (changes.empty()) return;
  auto* list = element_filters_mut(copy);
  for (const Change& c : changes) {
    apply_filter_value((*list)[c.id.slot()].filter, filter_field_of(c.id), c.value);
  }
}

}  // namespace

MotionScale motion_apply_scale(const Motion& motion, const ElementPropertyValues& own,
                               float frame) {
  const Track* tx = motion_track_for_property(motion, kScaleX);
  const Track* ty = motion_track_for_property(motion, kScaleY);
  const bool geometric = motion.keep_area;
  const float own_x = own[at(ElementProperty::scale_x)];
  const float own_y = own[at(ElementProperty::scale_y)];
  MotionScale s{track_or(tx, frame, geometric, own_x), track_or(ty, frame, geometric, own_y)};
  const bool x_animated = key_count(tx) >= 2;
  const bool y_animated = key_count(ty) >= 2;
  if (!motion.keep_area || x_animated == y_animated) return s;

  // One axis animated: the other keeps the area the object had at frame 0.
  if (x_animated) {
    const float sx0 = track_or(tx, 0.0f, true, own_x);
    const float follow = sx0 * s.scale_y / s.scale_x;
    if (s.scale_x != 0 && std::isfinite(follow)) {
      s.scale_y = property_value_clamped(kScaleY, follow);
    }
  } else {
    const float sy0 = track_or(ty, 0.0f, true, own_y);
    const float follow = sy0 * s.scale_x / s.scale_y;
    if (s.scale_y != 0 && std::isfinite(follow)) {
      s.scale_x = property_value_clamped(kScaleX, follow);
    }
  }
  return s;
}

bool motion_scale_linked(const Motion& motion, PropertyId id) {
  if (!motion.keep_area || (id != kScaleX && id != kScaleY)) return false;
  const PropertyId other = id == kScaleX ? kScaleY : kScaleX;
  return key_count(motion_track_for_property(motion, id)) <= 1 &&
         key_count(motion_track_for_property(motion, other)) >= 2;
}

ElementPropertyValues motion_property_values_at(const Motion& motion,
                                                const ElementPropertyValues& own, float frame) {
  ElementPropertyValues v = own;
  apply_object_tracks(motion, v, frame);
  if (motion.keep_area) {
    const MotionScale s = motion_apply_scale(motion, own, frame);
    v[at(ElementProperty::scale_x)] = s.scale_x;
    v[at(ElementProperty::scale_y)] = s.scale_y;
  }
  return v;
}

float motion_property_value_at(const Motion& motion, const ElementPropertyValues& own,
                               PropertyId id, float frame) {
  if (motion.keep_area && (id == kScaleX || id == kScaleY)) {
    const MotionScale s = motion_apply_scale(motion, own, frame);
    return id == kScaleX ? s.scale_x : s.scale_y;
  }
  const float fallback = id.is_filter() ? 0.0f : own[at(id.element_property())];
  return track_or(motion_track_for_property(motion, id), frame, false, fallback);
}

std::vector<ColorEffectStyle> motion_color_styles(const Motion& motion, ColorEffectStyle own) {
  std::vector<ColorEffectStyle> styles;
  bool any = false;
  for (const Track& t : motion.tracks) {
    if (!is_colour_property(t.property)) continue;
    any = true;
    const ColorEffectStyle s = style_of(t.property.element_property());
    if (std::find(styles.begin(), styles.end(), s) == styles.end()) styles.push_back(s);
  }
  if (!any && own != ColorEffectStyle::none) styles.push_back(own);
  return styles;
}

Element motion_element_at_frame(const Motion& motion, const Element& element, float frame) {
  Element copy = element;
  if (motion.tracks.empty() && !motion.path) return copy;

  apply_filter_tracks(motion, copy, frame);

  const ElementPropertyValues own = element_property_values(element);
  ElementPropertyValues v = motion_property_values_at(motion, own, frame);

  bool rebuild = has_transform_track(motion);
  if (const auto sampler = motion_path_sampler(motion, own)) {
    const Vec2 p = motion_path_point_at(*sampler, frame);
    v[at(ElementProperty::x)] = p.x;
    v[at(ElementProperty::y)] = p.y;
    if (motion.orient) v[at(ElementProperty::rotation)] += motion_path_turn_at(*sampler, frame);
    rebuild = true;
  }
  if (rebuild) {
    const Affine m = transform_from_property_values(element, own, v);
    if (affine_is_finite(m)) copy.transform = m;
  }

  const bool colour = std::any_of(motion.tracks.begin(), motion.tracks.end(),
                                  [](const Track& t) { return is_colour_property(t.property); });
  if (colour) {
    const auto styles = motion_color_styles(motion, color_effect_style(element.color));
    copy.color = color_effect_from_properties(v, styles);
  }
  return copy;
}

bool motion_move_path(Motion& motion, float dx, float dy) {
  if (!std::isfinite(dx) || !std::isfinite(dy)) return false;
  std::optional<Path> moved;
  if (motion.path) {
    moved = motion_path_normalized(path_transform(*motion.path, Affine::translate(dx, dy)));
    if (!moved) return false;
  }
  const PropertyId x = PropertyId::element(ElementProperty::x);
  const PropertyId y = PropertyId::element(ElementProperty::y);
  for (const Track& t : motion.tracks) {
    if (t.property != x && t.property != y) continue;
    const float d = t.property == x ? dx : dy;
    for (const PropertyKey& k : t.keys) {
      // Written so that a NaN fails too.
      if (!(std::fabs(k.value + d) <= kMotionPathLimit)) return false;
    }
  }
  for (Track& t : motion.tracks) {
    if (t.property != x && t.property != y) continue;
    const float d = t.property == x ? dx : dy;
    for (PropertyKey& k : t.keys)
      k.value += d;
  }
  if (moved) motion.path = std::move(moved);
  return true;
}

void motion_apply_affine(Motion& motion, const Element& target, const Affine& a) {
  if (!affine_is_finite(a)) return;
  if (!motion.path && !has_transform_track(motion)) return;
  const auto& m = a.m;
  if (m[0] == 1 && m[1] == 0 && m[2] == 0 && m[3] == 1) {
    motion_move_path(motion, m[4], m[5]);
    return;
  }

  std::vector<std::uint32_t> frames{0};
  for (const Track& t : motion.tracks) {
    if (!is_transform_property(t.property)) continue;
    for (const PropertyKey& k : t.keys)
      frames.push_back(k.frame);
  }
  std::sort(frames.begin(), frames.end());
  frames.erase(std::unique(frames.begin(), frames.end()), frames.end());

  const auto stat = transform_values(affine_mul(a, target.transform));
  const ElementPropertyValues own = element_property_values(target);
  // Every sample is taken before any key changes: keep-area scaling reads
  // both scale tracks.
  std::vector<std::array<float, kTransformCount>> values(frames.size());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const ElementPropertyValues v =
        motion_property_values_at(motion, own, static_cast<float>(frames[i]));
    const Affine before = transform_from_property_values(v);
    const Affine after = affine_mul(a, before);
    auto& out = values[i];
    out = transform_values(after);
    const float turn = out[at(ElementProperty::rotation)] -
                       transform_values(before)[at(ElementProperty::rotation)];
    // The keys' own rotation is kept, so whole turns in them survive.
    out[at(ElementProperty::rotation)] = v[at(ElementProperty::rotation)] + half_turn(turn);
  }

  for (int p = 0; p < kTransformCount; ++p) {
    const PropertyId id = PropertyId::element(static_cast<ElementProperty>(p));
    const auto i = static_cast<std::size_t>(p);
    bool animate = motion_track_for_property(motion, id) != nullptr;
    for (const auto& v : values) {
      if (std::fabs(v[i] - stat[i]) > 0.001f) animate = true;
    }
    if (!animate) continue;
    for (std::size_t k = 0; k < frames.size(); ++k) {
      if (!std::isfinite(values[k][i])) continue;
      (void)motion_set_key(motion, id, frames[k], values[k][i], stat[i]);
    }
  }

  if (motion.path) {
    if (auto mapped = motion_path_normalized(path_transform(*motion.path, a))) {
      motion.path = std::move(mapped);
    }
  }
}

void layer_apply_affine(Layer& layer, const Affine& a) {
  if (a.is_identity() || !affine_is_finite(a)) return;
  for (Shared<Keyframe>& slot : layer.keyframes) {
    if (!slot || slot->elements.empty()) continue;
    Keyframe& key = slot.make_mut();
    if (key.motion) {
      const Shared<Element>* target = nullptr;
      for (const Shared<Element>& e : key.elements) {
        if (e && e->id == key.motion->target) {
          target = &e;
          break;
        }
      }
      if (!target && key.elements.size() == 1 && key.elements[0]) target = &key.elements[0];
      if (target) motion_apply_affine(*key.motion, **target, a);
    }
    for (Shared<Element>& e : key.elements) {
      if (!e) continue;
      const Affine moved = affine_mul(a, e->transform);
      if (!affine_is_finite(moved)) continue;
      e.make_mut().transform = moved;
    }
  }
}

}  // namespace kestrova
