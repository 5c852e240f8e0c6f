#include <algorithm>

#include "base/number_text.hpp"
#include "base/text_clean.hpp"
#include "libs/xfl/xfl_document.hpp"
#include "libs/xfl/xfl_values.hpp"

namespace kestrova {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Digits in `base` with an optional leading '+', no more than 32 bits.
std::optional<std::uint32_t> unsigned_number(std::string_view text, unsigned base) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    const int d = base == 16 ? hex_digit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (d < 0) return std::nullopt;
    value = value * base + static_cast<unsigned>(d);
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace

std::optional<std::uint32_t> xfl_u32_value(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  return unsigned_number(trim_unicode_space(*text), 10);
}

std::optional<float> xfl_f32_value(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  float value = 0;
  if (parse_f32(trim_unicode_space(*text), value) != NumberParse::ok) return std::nullopt;
  if (value != value || value - value != 0) return std::nullopt;  // NaN or infinite
  return value;
}

std::optional<bool> xfl_bool_value(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  return trim_unicode_space(*text) == "true";
}

std::string_view xfl_local_name(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

const XmlElement* xfl_first_child(const XmlElement& element, std::string_view local_name) {
  for (const XmlNode& child : element.children()) {
    const XmlElement* e = child.as_element();
    if (e && xfl_local_name(e->name()) == local_name) return e;
  }
  return nullptr;
}

std::optional<std::string_view> xfl_attribute(const XmlElement& element, std::string_view name) {
  const auto attributes = element.attributes();
  const auto last = std::find_if(attributes.rbegin(), attributes.rend(),
                                 [&](const XmlAttribute& a) { return a.name() == name; });
  if (last == attributes.rend()) return std::nullopt;
  return last->value();
}

XflColor xfl_parse_color(std::optional<std::string_view> color,
                         std::optional<std::string_view> alpha) {
  XflColor out;
  if (color) {
    std::string_view text = trim_unicode_space(*color);
    while (text.starts_with('#'))
      text.remove_prefix(1);
    out.color = unsigned_number(text, 16).value_or(0);
  }
  if (alpha) out.alpha = std::clamp(xfl_f32_value(alpha).value_or(1.0f), 0.0f, 1.0f);
  return out;
}

}  // namespace kestrova
