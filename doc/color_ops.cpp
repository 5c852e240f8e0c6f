#include "doc/color_ops.hpp"

#include <cmath>

#include "base/saturate.hpp"
#include "base/text_clean.hpp"

namespace kestrova {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Keeps -0 as it is, like a plain compare-and-replace clamp.
float clamp_unit(float v) {
  return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

void append_byte(std::string& out, std::uint8_t byte) {
  out.push_back(kHexDigits[byte >> 4]);
  out.push_back(kHexDigits[byte & 15]);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::uint8_t color_channel_byte(float channel) {
  if (!std::isfinite(channel)) return 0;
  const float scaled = std::round(clamp_unit(channel) * 255.0f);
  return saturating_cast<std::uint8_t>(scaled);
}

Rgba rgba_clamped(Rgba color) {
  const auto fix = [](float v) { return std::isfinite(v) ? clamp_unit(v) : 0.0f; };
  return {fix(color.r), fix(color.g), fix(color.b), fix(color.a)};
}

std::string rgba_to_hex(Rgba color) {
  std::string out = rgb_to_hex(color);
  const std::uint8_t alpha = color_channel_byte(color.a);
  if (alpha != 255) append_byte(out, alpha);
  return out;
}

std::string rgb_to_hex(Rgba color) {
  std::string out;
  out.reserve(9);
  out.push_back('#');
  append_byte(out, color_channel_byte(color.r));
  append_byte(out, color_channel_byte(color.g));
  append_byte(out, color_channel_byte(color.b));
  return out;
}

std::optional<Rgba> parse_hex_color(std::string_view text) {
  std::string_view digits = trim_unicode_space(text);
  if (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
  if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
  float channels[4] = {0, 0, 0, 1};
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int hi = hex_value(digits[i]);
    const int lo = hex_value(digits[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Rgba{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace kestrova
