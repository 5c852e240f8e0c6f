#pragma once
// Animatable property ids: one of the 20 element properties, or a field of
// the filter in a slot of the element's filter list. Packed into 32 bits so
// ids copy and compare as plain integers.

#include <cstdint>

namespace kestrova {

enum class ElementProperty : std::uint8_t {
  x,
  y,
  scale_x,
  scale_y,
  rotation,
  skew,
  alpha,
  brightness,
  tint,
  tint_red,
  tint_green,
  tint_blue,
  red_multiplier,
  green_multiplier,
  blue_multiplier,
  alpha_multiplier,
  red_offset,
  green_offset,
  blue_offset,
  alpha_offset,
};
inline constexpr int kElementPropertyCount = 20;

enum class FilterField : std::uint8_t {
  blur_x,
  blur_y,
  strength,
  angle,
  distance,
  brightness,
  contrast,
  saturation,
  hue,
  color,  // a colour channel: see FilterColor and ColorChannel
  quality,
  inner,
  knockout,
  hide_object,
};

// Which colour of a filter a colour field names; `stop` is a gradient stop.
enum class FilterColor : std::uint8_t { color, shadow_color, highlight_color, stop };
enum class ColorChannel : std::uint8_t { red, green, blue, alpha };

class PropertyId {
 public:
  constexpr PropertyId() = default;

  static constexpr PropertyId element(ElementProperty p) {
    return PropertyId(static_cast<std::uint32_t>(p));
  }
  // slot 0..15; for FilterField::color give the colour, its channel and, for
  // a stop, the stop index 0..14.
  static constexpr PropertyId filter(std::uint8_t slot, FilterField field,
                                     FilterColor color = FilterColor::color,
                                     ColorChannel channel = ColorChannel::red,
                                     std::uint8_t stop = 0) {
    std::uint32_t bits = kFilterBit | (std::uint32_t{slot} << 8) |
                         (std::uint32_t(static_cast<std::uint8_t>(field)) << 16);
    if (field == FilterField::color) {
      // Only a gradient stop keeps its index, so equal fields compare equal.
      if (color != FilterColor::stop) stop = 0;
      bits |= (std::uint32_t(static_cast<std::uint8_t>(color)) << 20) |
              (std::uint32_t(static_cast<std::uint8_t>(channel)) << 22) |
              (std::uint32_t{stop} << 24);
    }
    return PropertyId(bits);
  }

  // The same filter field in another slot; an element property is returned as it is.
  constexpr PropertyId with_slot(std::uint8_t slot) const {
    if (!is_filter()) return *this;
    return PropertyId((bits_ & ~std::uint32_t{0xFF00}) | (std::uint32_t{slot} << 8));
  }

  constexpr bool is_filter() const { return (bits_ & kFilterBit) != 0; }
  constexpr ElementProperty element_property() const {
    return static_cast<ElementProperty>(bits_ & 0xFF);
  }
  constexpr std::uint8_t slot() const { return static_cast<std::uint8_t>((bits_ >> 8) & 0xFF); }
  constexpr FilterField field() const { return static_cast<FilterField>((bits_ >> 16) & 0xF); }
  constexpr FilterColor color() const { return static_cast<FilterColor>((bits_ >> 20) & 0x3); }
  constexpr ColorChannel channel() const { return static_cast<ColorChannel>((bits_ >> 22) & 0x3); }
  constexpr std::uint8_t stop() const { return static_cast<std::uint8_t>(bits_ >> 24); }
  constexpr std::uint32_t bits() const { return bits_; }

  friend constexpr bool operator==(PropertyId, PropertyId) = default;

 private:
  static constexpr std::uint32_t kFilterBit = 0x80;
  constexpr explicit PropertyId(std::uint32_t bits) : bits_(bits) {}
  std::uint32_t bits_ = 0;
};

}  // namespace kestrova
