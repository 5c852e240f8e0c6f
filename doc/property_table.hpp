#pragma once
// The closed table of animatable properties: text keys ("x",
// "filter.0.stop_3_alpha"), labels, value ranges and units, the key parser
// with its accepted spellings, and the order tracks are kept in.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "doc/property_id.hpp"

namespace kestrova {

// One colour of a filter; `stop` is the gradient stop index (0..14) and is 0
// for every other colour.
struct FilterColorId {
  FilterColor color = FilterColor::color;
  std::uint8_t stop = 0;
  friend constexpr bool operator==(FilterColorId, FilterColorId) = default;
};

// One field of a filter, without the slot. `color` and `channel` name the
// channel of a FilterField::color field and stay at their defaults otherwise,
// so equal fields compare equal.
struct FilterFieldId {
  FilterField field = FilterField::blur_x;
  FilterColorId color;
  ColorChannel channel = ColorChannel::red;
  friend constexpr bool operator==(FilterFieldId, FilterFieldId) = default;
};

constexpr PropertyId filter_property(std::uint8_t slot, FilterFieldId f) {
  return PropertyId::filter(slot, f.field, f.color.color, f.channel, f.color.stop);
}
// The field part of a filter property.
constexpr FilterFieldId filter_field_of(PropertyId id) {
  if (id.field() != FilterField::color) return {id.field(), {}, ColorChannel::red};
  return {FilterField::color, {id.color(), id.stop()}, id.channel()};
}

struct PropertyRange {
  float min = 0;
  float max = 0;
};

enum class PropertyUnit : std::uint8_t { none, pixels, percent, degrees, color_units };

PropertyRange property_range(PropertyId id);
PropertyUnit property_unit(PropertyId id);
// Quality, inner, knockout and hide object: whole numbers that hold from key
// to key without easing.
constexpr bool property_is_stepped(PropertyId id) {
  if (!id.is_filter()) return false;
  const FilterField f = id.field();
  return f == FilterField::quality || f == FilterField::inner || f == FilterField::knockout ||
         f == FilterField::hide_object;
}

// The value held to the property's range; not finite gives max(min, 0);
// stepped properties are then rounded, halves away from zero.
float property_value_clamped(PropertyId id, float value);

std::string property_id_key(PropertyId id);
std::string_view property_id_label(PropertyId id);
std::optional<PropertyId> property_id_from_key(std::string_view text);

std::string filter_field_key(FilterFieldId field);
std::optional<FilterFieldId> filter_field_from_key(std::string_view text);
std::string filter_color_key(FilterColorId color);
std::optional<FilterColorId> filter_color_field_from_key(std::string_view text);

// Sort rank: element properties 0..19 in index order, then each filter slot's
// 85 fields in turn (20 + 85 × slot + the field's place in a slot).
constexpr std::uint32_t property_order(PropertyId id) {
  if (!id.is_filter()) return static_cast<std::uint32_t>(id.element_property());
  const auto field = static_cast<std::uint32_t>(id.field());
  std::uint32_t rank = 0;
  if (id.field() == FilterField::color) {
    const auto channel = static_cast<std::uint32_t>(id.channel());
    switch (id.color()) {
      case FilterColor::color:
        rank = 9 + channel;
        break;
      case FilterColor::shadow_color:
        rank = 13 + channel;
        break;
      case FilterColor::highlight_color:
        rank = 17 + channel;
        break;
      case FilterColor::stop:
        rank = 21 + 4 * std::uint32_t{id.stop() < 14 ? id.stop() : std::uint8_t{14}} + channel;
        break;
    }
  } else if (id.field() < FilterField::color) {
    rank = field;  // blur_x .. hue
  } else {
    rank = 81 + field - static_cast<std::uint32_t>(FilterField::quality);
  }
  return 20 + 85 * std::uint32_t{id.slot()} + rank;
}
// The motion's name for the same rank.
constexpr std::uint32_t property_order_key(PropertyId id) {
  return property_order(id);
}

}  // namespace kestrova
