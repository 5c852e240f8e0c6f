#include "engine/session/paragraph_params.hpp"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/session/params.hpp"

namespace kestrova {
namespace {

struct PixelRange {
  std::string_view name;
  float low;
  float high;
  std::string_view low_text;
  std::string_view high_text;
};

constexpr PixelRange kIndent{"indent", -1000, 1000, "-1000", "1000"};
constexpr PixelRange kLeftMargin{"left_margin", 0, 1000, "0", "1000"};
constexpr PixelRange kRightMargin{"right_margin", 0, 1000, "0", "1000"};
constexpr PixelRange kLineSpacing{"line_spacing", -1000, 1000, "-1000", "1000"};

CommandExpected<std::optional<float>> pixels(const Json& params, const PixelRange& range) {
  auto value = param_f32(params, range.name);
  if (!value || !*value) return value;
  const float v = **value;
  if (v >= range.low && v <= range.high) return value;
  return std::unexpected(CommandError::bad_param(
      "'" + std::string(range.name) + "' must be between " + std::string(range.low_text) + " and " +
      std::string(range.high_text) + " px"));
}

CommandExpected<std::optional<TextAlign>> align_param(const Json& params) {
  auto text = param_string(params, "align");
  if (!text) return std::unexpected(std::move(text.error()));
  if (!*text) return std::nullopt;
  const std::string_view name = **text;
  if (name == "left") return TextAlign::left;
  if (name == "center" || name == "centre") return TextAlign::center;
  if (name == "right") return TextAlign::right;
  return std::unexpected(
      CommandError::bad_param("'align' is left, center or right, not '" + std::string(name) + "'"));
}

}  // namespace

CommandExpected<ParagraphParams> param_paragraph_style(const Json& params) {
  ParagraphParams out;
  auto align = align_param(params);
  if (!align) return std::unexpected(std::move(align.error()));
  out.align = *align;

  struct Slot {
    const PixelRange* range;
    std::optional<float> ParagraphParams::*field;
  };
  const Slot slots[] = {{&kIndent, &ParagraphParams::indent},
                        {&kLeftMargin, &ParagraphParams::left_margin},
                        {&kRightMargin, &ParagraphParams::right_margin},
                        {&kLineSpacing, &ParagraphParams::line_spacing}};
  for (const Slot& slot : slots) {
    auto value = pixels(params, *slot.range);
    if (!value) return std::unexpected(std::move(value.error()));
    out.*slot.field = *value;
  }
  return out;
}

}  // namespace kestrova
