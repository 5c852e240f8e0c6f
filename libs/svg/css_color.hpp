#pragma once
// CSS colour values as SVG writes them: hexadecimal forms, the CSS named
// colours and the rgb(a) and hsl(a) functions with channels in range.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrova {

struct CssColor {
  std::uint8_t r = 0, g = 0, b = 0;
  float a = 1;
  bool operator==(const CssColor&) const = default;
};

std::optional<CssColor> parse_css_color(std::string_view text);

// The named colour, exact lower-case name; none for any other text.
std::optional<CssColor> css_named_color(std::string_view name);

struct CssRgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const CssRgb&) const = default;
};
CssRgb hsl_to_rgb(double hue, double saturation, double lightness);
std::optional<std::uint8_t> parse_rgb_component(std::string_view text);
std::optional<double> parse_hue(std::string_view text);
std::optional<double> parse_percentage(std::string_view text);

}  // namespace kestrova
