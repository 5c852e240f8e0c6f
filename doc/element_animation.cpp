#include "doc/element_animation.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <variant>

#include "doc/document.hpp"
#include "doc/text_block.hpp"

namespace kestrova {
namespace {

constexpr float kPivotLimit = 1'000'000.0f;

constexpr ColorChannel kChannels[4] = {ColorChannel::red, ColorChannel::green, ColorChannel::blue,
                                       ColorChannel::alpha};

void add_plain(std::vector<FilterFieldId>& out, std::initializer_list<FilterField> fields) {
  for (FilterField f : fields)
    out.push_back({f, {}, ColorChannel::red});
}

void add_colour(std::vector<FilterFieldId>& out, FilterColorId colour) {
  for (ColorChannel c : kChannels)
    out.push_back({FilterField::color, colour, c});
}

// The stored float of a numeric field, found by the members the kind has.
template <class F>
float* numeric_place(F& f, FilterField field) {
  switch (field) {
    case FilterField::blur_x:
      if constexpr (requires { f.blur_x; }) return &f.blur_x;
      break;
    case FilterField::blur_y:
      if constexpr (requires { f.blur_y; }) return &f.blur_y;
      break;
    case FilterField::strength:
      if constexpr (requires { f.strength; }) return &f.strength;
      break;
    case FilterField::angle:
      if constexpr (requires { f.angle; }) return &f.angle;
      break;
    case FilterField::distance:
      if constexpr (requires { f.distance; }) return &f.distance;
      break;
    case FilterField::brightness:
      if constexpr (requires { f.brightness; }) return &f.brightness;
      break;
    case FilterField::contrast:
      if constexpr (requires { f.contrast; }) return &f.contrast;
      break;
    case FilterField::saturation:
      if constexpr (requires { f.saturation; }) return &f.saturation;
      break;
    case FilterField::hue:
      if constexpr (requires { f.hue; }) return &f.hue;
      break;
    default:
      break;
  }
  return nullptr;
}

template <class F>
Rgba* colour_place(F& f, FilterColorId colour) {
  switch (colour.color) {
    case FilterColor::color:
      if constexpr (requires { f.color; }) return &f.color;
      break;
    case FilterColor::shadow_color:
      if constexpr (requires { f.shadow_color; }) return &f.shadow_color;
      break;
    case FilterColor::highlight_color:
      if constexpr (requires { f.highlight_color; }) return &f.highlight_color;
      break;
    case FilterColor::stop:
      if constexpr (requires { f.stops; }) {
        if (colour.stop < f.stops.size()) return &f.stops[colour.stop].color;
      }
      break;
  }
  return nullptr;
}

float* channel_place(Rgba& c, ColorChannel channel) {
  switch (channel) {
    case ColorChannel::red:
      return &c.r;
    case ColorChannel::green:
      return &c.g;
    case ColorChannel::blue:
      return &c.b;
    case ColorChannel::alpha:
      return &c.a;
  }
  return nullptr;
}

// The switches and quality, which have no float place.
std::optional<float> stepped_value(const Filter& filter, FilterField field) {
  return std::visit(
      [field](const auto& f) -> std::optional<float> {
        switch (field) {
          case FilterField::quality:
            if constexpr (requires { f.quality; }) return static_cast<float>(f.quality);
            break;
          case FilterField::inner:
            if constexpr (requires { f.inner; }) return f.inner ? 1.0f : 0.0f;
            break;
          case FilterField::knockout:
            if constexpr (requires { f.knockout; }) return f.knockout ? 1.0f : 0.0f;
            break;
          case FilterField::hide_object:
            if constexpr (requires { f.hide_object; }) return f.hide_object ? 1.0f : 0.0f;
            break;
          default:
            break;
        }
        return std::nullopt;
      },
      filter);
}

bool usable_pivot(const std::optional<Vec2>& pivot) {
  return pivot && std::isfinite(pivot->x) && std::isfinite(pivot->y) &&
         std::fabs(pivot->x) <= kPivotLimit && std::fabs(pivot->y) <= kPivotLimit;
}

const std::optional<Vec2>* instance_pivot(const Element& element) {
  const auto* s = std::get_if<SymbolInstance>(&element.kind);
  if (!s || !usable_pivot(s->pivot)) return nullptr;
  return &s->pivot;
}

}  // namespace

std::vector<FilterFieldId> filter_property_fields(const Filter& filter) {
  using F = FilterField;
  std::vector<FilterFieldId> out;
  switch (static_cast<FilterKind>(filter.index())) {
    case FilterKind::blur:
      add_plain(out, {F::blur_x, F::blur_y, F::quality});
      break;
    case FilterKind::drop_shadow:
      add_plain(out, {F::blur_x, F::blur_y, F::strength, F::angle, F::distance});
      add_colour(out, {FilterColor::color, 0});
      add_plain(out, {F::quality, F::inner, F::knockout, F::hide_object});
      break;
    case FilterKind::glow:
      add_plain(out, {F::blur_x, F::blur_y, F::strength});
      add_colour(out, {FilterColor::color, 0});
      add_plain(out, {F::quality, F::inner, F::knockout});
      break;
    case FilterKind::bevel:
      add_plain(out, {F::blur_x, F::blur_y, F::strength, F::angle, F::distance});
      add_colour(out, {FilterColor::shadow_color, 0});
      add_colour(out, {FilterColor::highlight_color, 0});
      add_plain(out, {F::quality, F::knockout});
      break;
    case FilterKind::gradient_glow:
    case FilterKind::gradient_bevel: {
      add_plain(out, {F::blur_x, F::blur_y, F::strength, F::angle, F::distance});
      const std::size_t stops = std::visit(
          [](const auto& f) -> std::size_t {
            if constexpr (requires { f.stops; }) return f.stops.size();
            return 0;
          },
          filter);
      for (std::size_t n = 0; n < std::min(stops, kMaxPropertyStops); ++n) {
        add_colour(out, {FilterColor::stop, static_cast<std::uint8_t>(n)});
      }
      add_plain(out, {F::quality, F::knockout});
      break;
    }
    case FilterKind::adjust_color:
      add_plain(out, {F::brightness, F::contrast, F::saturation, F::hue});
      break;
  }
  return out;
}

std::vector<FilterColorId> filter_colour_fields(const Filter& filter) {
  std::vector<FilterColorId> out;
  for (const FilterFieldId& f : filter_property_fields(filter)) {
    if (f.field != FilterField::color) continue;
    if (std::find(out.begin(), out.end(), f.color) == out.end()) out.push_back(f.color);
  }
  return out;
}

std::vector<PropertyId> element_filter_property_ids(const Element& element) {
  std::vector<PropertyId> out;
  const auto* filters = element_filters(element);
  if (!filters) return out;
  const std::size_t n = std::min(filters->size(), kMaxPropertyFilters);
  for (std::size_t slot = 0; slot < n; ++slot) {
    for (const FilterFieldId& f : filter_property_fields((*filters)[slot].filter)) {
      out.push_back(filter_property(static_cast<std::uint8_t>(slot), f));
    }
  }
  return out;
}

std::optional<float> filter_field_value(const Filter& filter, FilterFieldId field) {
  if (auto v = stepped_value(filter, field.field)) return v;
  // Reading only: the place is never written through.
  const auto ref = filter_field_ref(const_cast<Filter&>(filter), field);
  if (!ref) return std::nullopt;
  return *ref->place * ref->scale;
}

std::optional<FilterFieldRef> filter_field_ref(Filter& filter, FilterFieldId field) {
  return std::visit(
      [&field](auto& f) -> std::optional<FilterFieldRef> {
        if (field.field == FilterField::color) {
          Rgba* colour = colour_place(f, field.color);
          if (!colour) return std::nullopt;
          return FilterFieldRef{channel_place(*colour, field.channel),
                                field.channel == ColorChannel::alpha ? 100.0f : 255.0f};
        }
        float* place = numeric_place(f, field.field);
        if (!place) return std::nullopt;
        return FilterFieldRef{place, field.field == FilterField::strength ? 100.0f : 1.0f};
      },
      filter);
}

Filter filter_neutral(const Filter& filter) {
  Filter out = filter;
  for (FilterField f : {FilterField::blur_x, FilterField::blur_y, FilterField::strength,
                        FilterField::distance, FilterField::brightness, FilterField::contrast,
                        FilterField::saturation, FilterField::hue}) {
    if (auto ref = filter_field_ref(out, {f, {}, ColorChannel::red})) *ref->place = 0;
  }
  return out;
}

std::optional<float> element_property_value(const Element& element, PropertyId id) {
  if (!id.is_filter()) {
    return element_property_values(element)[static_cast<std::size_t>(id.element_property())];
  }
  const auto* filters = element_filters(element);
  if (!filters || id.slot() >= filters->size()) return std::nullopt;
  return filter_field_value((*filters)[id.slot()].filter, filter_field_of(id));
}

Affine transform_from_property_values(const Element& element, const ElementPropertyValues& base,
                                      const ElementPropertyValues& values) {
  Affine m = transform_from_property_values(values);
  const auto* pivot = instance_pivot(element);
  if (!pivot) return m;
  const Vec2 p = **pivot;
  const Vec2 fixed = element.transform.apply(p);
  const Vec2 turned{m.m[0] * p.x + m.m[2] * p.y, m.m[1] * p.x + m.m[3] * p.y};
  const auto x = static_cast<std::size_t>(ElementProperty::x);
  const auto y = static_cast<std::size_t>(ElementProperty::y);
  m.m[4] = (m.m[4] - base[x]) + fixed.x - turned.x;
  m.m[5] = (m.m[5] - base[y]) + fixed.y - turned.y;
  return m;
}

Affine symbol_instance_transform_set(const Element& element, const Affine& m) {
  const auto* pivot = instance_pivot(element);
  if (!pivot) return m;
  const Vec2 p = **pivot;
  const Vec2 fixed = element.transform.apply(p);
  const Vec2 moved = m.apply(p);
  Affine out = m;
  out.m[4] = m.m[4] + fixed.x - moved.x;
  out.m[5] = m.m[5] + fixed.y - moved.y;
  return affine_is_finite(out) ? out : m;
}

std::vector<FilterEntry>* element_filters_mut(Element& element) {
  if (auto* s = std::get_if<SymbolInstance>(&element.kind)) return &s->filters;
  if (auto* t = std::get_if<Shared<TextBlock>>(&element.kind)) {
    if (*t) return &t->make_mut().filters;
  }
  return nullptr;
}

const std::vector<FilterEntry>* element_filters(const Element& element) {
  if (const auto* s = std::get_if<SymbolInstance>(&element.kind)) return &s->filters;
  if (const auto* t = std::get_if<Shared<TextBlock>>(&element.kind)) {
    if (*t) return &(*t)->filters;
  }
  return nullptr;
}

std::vector<Shared<Element>> group_member_elements(const Element& element) {
  std::vector<Shared<Element>> out;
  const auto* group = std::get_if<Group>(&element.kind);
  if (!group) return out;
  const auto& layers = group->members.layers;
  for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
    if (!*layer) continue;
    for (const Shared<Keyframe>& k : (*layer)->keyframes) {
      if (!k || k->start != 0) continue;
      out.insert(out.end(), k->elements.begin(), k->elements.end());
      break;
    }
  }
  return out;
}

TweenFile motion_tracks_split(Motion motion) {
  TweenFile stored;
  stored.target = motion.target;
  for (Track& t : motion.tracks) {
    (t.property.is_filter() ? stored.filter_tracks : stored.tracks).push_back(std::move(t));
  }
  stored.path = std::move(motion.path);
  stored.orient = motion.orient;
  stored.pins = std::move(motion.pins);
  stored.keep_area = motion.keep_area;
  return stored;
}

Motion motion_tracks_join(TweenFile stored) {
  Motion motion;
  motion.target = stored.target;
  motion.tracks = std::move(stored.tracks);
  motion.tracks.insert(motion.tracks.end(), std::make_move_iterator(stored.filter_tracks.begin()),
                       std::make_move_iterator(stored.filter_tracks.end()));
  motion.path = std::move(stored.path);
  motion.orient = stored.orient;
  motion.pins = std::move(stored.pins);
  motion.keep_area = stored.keep_area;
  return motion;
}

}  // namespace kestrova
