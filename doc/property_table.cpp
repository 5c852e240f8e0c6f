#include "doc/property_table.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/text_clean.hpp"

namespace kestrova {
namespace {

struct ElementRow {
  std::string_view key;
  std::string_view label;
  PropertyRange range;
  PropertyUnit unit;
};

constexpr std::array<ElementRow, kElementPropertyCount> kElementRows{{
    {"x", "X", {-1'000'000, 1'000'000}, PropertyUnit::pixels},
    {"y", "Y", {-1'000'000, 1'000'000}, PropertyUnit::pixels},
    {"scale_x", "Scale X", {-1'000'000, 1'000'000}, PropertyUnit::percent},
    {"scale_y", "Scale Y", {-1'000'000, 1'000'000}, PropertyUnit::percent},
    {"rotation", "Rotation", {-100'000, 100'000}, PropertyUnit::degrees},
    {"skew", "Skew", {-89, 89}, PropertyUnit::degrees},
    {"alpha", "Alpha", {0, 100}, PropertyUnit::percent},
    {"brightness", "Brightness", {-100, 100}, PropertyUnit::percent},
    {"tint", "Tint", {0, 100}, PropertyUnit::percent},
    {"tint_red", "Tint red", {0, 255}, PropertyUnit::color_units},
    {"tint_green", "Tint green", {0, 255}, PropertyUnit::color_units},
    {"tint_blue", "Tint blue", {0, 255}, PropertyUnit::color_units},
    {"red_multiplier", "Red multiplier", {-100, 100}, PropertyUnit::percent},
    {"green_multiplier", "Green multiplier", {-100, 100}, PropertyUnit::percent},
    {"blue_multiplier", "Blue multiplier", {-100, 100}, PropertyUnit::percent},
    {"alpha_multiplier", "Alpha multiplier", {-100, 100}, PropertyUnit::percent},
    {"red_offset", "Red offset", {-255, 255}, PropertyUnit::color_units},
    {"green_offset", "Green offset", {-255, 255}, PropertyUnit::color_units},
    {"blue_offset", "Blue offset", {-255, 255}, PropertyUnit::color_units},
    {"alpha_offset", "Alpha offset", {-255, 255}, PropertyUnit::color_units},
}};

// Rows of the plain (non-colour) filter fields, indexed by FilterField; the
// colour row is a placeholder, colour channels have their own table.
constexpr std::array<ElementRow, 14> kFilterRows{{
    {"blur_x", "Blur X", {0, 255}, PropertyUnit::none},
    {"blur_y", "Blur Y", {0, 255}, PropertyUnit::none},
    {"strength", "Strength", {0, 1000}, PropertyUnit::percent},
    {"angle", "Angle", {-100'000, 100'000}, PropertyUnit::degrees},
    {"distance", "Distance", {-1000, 1000}, PropertyUnit::none},
    {"brightness", "Brightness", {-100, 100}, PropertyUnit::none},
    {"contrast", "Contrast", {-100, 100}, PropertyUnit::none},
    {"saturation", "Saturation", {-100, 100}, PropertyUnit::none},
    {"hue", "Hue", {-180, 180}, PropertyUnit::none},
    {"", "", {0, 0}, PropertyUnit::none},
    {"quality", "Quality", {1, 3}, PropertyUnit::none},
    {"inner", "Inner", {0, 1}, PropertyUnit::none},
    {"knockout", "Knockout", {0, 1}, PropertyUnit::none},
    {"hide_object", "Hide object", {0, 1}, PropertyUnit::none},
}};

constexpr std::array<std::string_view, 4> kChannelKeys{"red", "green", "blue", "alpha"};
constexpr std::array<std::string_view, 4> kChannelLabels{"Red", "Green", "Blue", "Alpha"};
constexpr std::array<std::string_view, 3> kColorKeys{"color", "shadow_color", "highlight_color"};

constexpr std::uint8_t kMaxSlot = 15;
constexpr std::uint8_t kMaxStop = 14;

const ElementRow& element_row(PropertyId id) {
  return kElementRows[static_cast<std::size_t>(id.element_property()) % kElementRows.size()];
}
const ElementRow& filter_row(FilterField f) {
  return kFilterRows[static_cast<std::size_t>(f) % kFilterRows.size()];
}

// Lower-cases ASCII letters and turns spaces and hyphens into underscores.
std::string normalized_word(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == ' ' || c == '-') c = '_';
  }
  return out;
}

// A decimal number with an optional leading '+' and at most `max`.
std::optional<std::uint8_t> parse_small_index(std::string_view text, std::uint8_t max) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > max) return std::nullopt;  // also keeps long digit runs from overflowing
  }
  return static_cast<std::uint8_t>(value);
}

std::optional<ColorChannel> channel_from_key(std::string_view text) {
  for (std::size_t i = 0; i < kChannelKeys.size(); ++i) {
    if (text == kChannelKeys[i]) return static_cast<ColorChannel>(i);
  }
  return std::nullopt;
}

}  // namespace

PropertyRange property_range(PropertyId id) {
  if (!id.is_filter()) return element_row(id).range;
  if (id.field() != FilterField::color) return filter_row(id.field()).range;
  return id.channel() == ColorChannel::alpha ? PropertyRange{0, 100} : PropertyRange{0, 255};
}

PropertyUnit property_unit(PropertyId id) {
  if (!id.is_filter()) return element_row(id).unit;
  if (id.field() != FilterField::color) return filter_row(id.field()).unit;
  return id.channel() == ColorChannel::alpha ? PropertyUnit::percent : PropertyUnit::color_units;
}

float property_value_clamped(PropertyId id, float value) {
  const PropertyRange r = property_range(id);
  // Every range holds max(min, 0): 0, or 1 for quality.
  float v = std::isfinite(value) ? std::clamp(value, r.min, r.max) : std::max(r.min, 0.0f);
  if (property_is_stepped(id)) v = std::round(v);
  return v;
}

std::string property_id_key(PropertyId id) {
  if (!id.is_filter()) return std::string(element_row(id).key);
  std::string key = "filter.";
  key += std::to_string(id.slot());
  key += '.';
  key += filter_field_key(filter_field_of(id));
  return key;
}

std::string_view property_id_label(PropertyId id) {
  if (!id.is_filter()) return element_row(id).label;
  if (id.field() == FilterField::color) {
    return kChannelLabels[static_cast<std::size_t>(id.channel()) % kChannelLabels.size()];
  }
  return filter_row(id.field()).label;
}

std::optional<PropertyId> property_id_from_key(std::string_view text) {
  text = trim_unicode_space(text);
  constexpr std::string_view kFilterPrefix = "filter.";
  if (text.starts_with(kFilterPrefix)) {
    const std::string_view rest = text.substr(kFilterPrefix.size());
    const std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const auto slot = parse_small_index(trim_unicode_space(rest.substr(0, dot)), kMaxSlot);
    if (!slot) return std::nullopt;
    const auto field = filter_field_from_key(rest.substr(dot + 1));
    if (!field) return std::nullopt;
    return filter_property(*slot, *field);
  }

  std::string word = normalized_word(text);
  if (word == "tint_amount") word = "tint";
  if (word == "opacity") word = "alpha";
  if (word == "scalex") word = "scale_x";
  if (word == "scaley") word = "scale_y";
  if (word == "rotate") word = "rotation";
  for (std::size_t i = 0; i < kElementRows.size(); ++i) {
    if (word == kElementRows[i].key) {
      return PropertyId::element(static_cast<ElementProperty>(i));
    }
  }
  return std::nullopt;
}

std::string filter_field_key(FilterFieldId field) {
  if (field.field != FilterField::color) return std::string(filter_row(field.field).key);
  std::string key = filter_color_key(field.color);
  key += '_';
  key += kChannelKeys[static_cast<std::size_t>(field.channel) % kChannelKeys.size()];
  return key;
}

std::optional<FilterFieldId> filter_field_from_key(std::string_view text) {
  std::string word = normalized_word(trim_unicode_space(text));
  if (word == "hideobject") word = "hide_object";
  if (word == "blurx") word = "blur_x";
  if (word == "blury") word = "blur_y";
  for (std::size_t i = 0; i < kFilterRows.size(); ++i) {
    const auto f = static_cast<FilterField>(i);
    if (f != FilterField::color && word == kFilterRows[i].key) return FilterFieldId{f, {}, {}};
  }

  const std::size_t split = word.rfind('_');
  if (split == std::string::npos) return std::nullopt;
  const std::string_view view = word;
  const auto channel = channel_from_key(view.substr(split + 1));
  if (!channel) return std::nullopt;
  const auto color = filter_color_field_from_key(view.substr(0, split));
  if (!color) return std::nullopt;
  return FilterFieldId{FilterField::color, *color, *channel};
}

std::string filter_color_key(FilterColorId color) {
  if (color.color == FilterColor::stop) return "stop_" + std::to_string(color.stop);
  return std::string(kColorKeys[static_cast<std::size_t>(color.color) % kColorKeys.size()]);
}

std::optional<FilterColorId> filter_color_field_from_key(std::string_view text) {
  if (text == "color" || text == "colour") return FilterColorId{FilterColor::color, 0};
  if (text == "shadow" || text == "shadow_color" || text == "shadow_colour") {
    return FilterColorId{FilterColor::shadow_color, 0};
  }
  if (text == "highlight" || text == "highlight_color" || text == "highlight_colour") {
    return FilterColorId{FilterColor::highlight_color, 0};
  }
  constexpr std::string_view kStopPrefix = "stop_";
  if (!text.starts_with(kStopPrefix)) return std::nullopt;
  const auto stop = parse_small_index(text.substr(kStopPrefix.size()), kMaxStop);
  if (!stop) return std::nullopt;
  return FilterColorId{FilterColor::stop, *stop};
}

}  // namespace kestrova
