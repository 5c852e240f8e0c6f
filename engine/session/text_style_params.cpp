#include "engine/session/text_style_params.hpp"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

#include "base/utf8.hpp"
#include "doc/text_block.hpp"
#include "doc/text_markup.hpp"
#include "doc/text_runs.hpp"
#include "engine/session/params.hpp"

namespace kestrova {
namespace {

constexpr float kMinFontSize = 1;
constexpr float kMaxFontSize = 2000;
constexpr float kMaxLetterSpacing = 1000;

const Json* given(const Json& params, std::string_view name) {
  if (!params.is_object()) return nullptr;
  const auto it = params.find(name);
  if (it == params.end() || it->is_null()) return nullptr;
  return &*it;
}

std::unexpected<CommandError> refuse_sentence(std::string sentence) {
  return std::unexpected(CommandError::bad_param(std::move(sentence)));
}

CommandExpected<std::optional<TextShift>> shift_param(const Json& params) {
  const Json* value = given(params, "shift");
  if (!value) return std::nullopt;
  if (!value->is_string()) return std::unexpected(param_must_be("shift", "a string"));
  const std::string& text = value->get_ref<const std::string&>();
  const auto shift = text_baseline_shift_from_name(text);
  if (!shift) {
    return refuse_sentence("'shift' is normal, superscript or subscript, not '" + text + "'");
  }
  return shift;
}

CommandExpected<std::optional<std::string>> url_param(const Json& params) {
  const Json* value = given(params, "url");
  if (!value) return std::nullopt;
  if (!value->is_string()) return std::unexpected(param_must_be("url", "a string"));
  const std::string& text = value->get_ref<const std::string&>();
  // Counted before cleaning, so a long link padded with blanks is still refused.
  if (utf8_count(text) > kMaxStyleUrlChars) {
    return refuse_sentence("'url' is at most 2048 characters");
  }
  auto cleaned = clean_long_text(text);
  if (!cleaned) {
    return refuse_sentence(
        "'url' can't run script (javascript:, vbscript: and data: links aren't allowed)");
  }
  return cleaned;
}

CommandExpected<std::optional<std::string>> font_param(const Json& params) {
  const Json* value = given(params, "font");
  if (!value) return std::nullopt;
  if (!value->is_string()) return std::unexpected(param_must_be("font", "a string"));
  return std::string(utf8_truncate(value->get_ref<const std::string&>(), kMaxStyleFontChars));
}

CommandExpected<std::optional<float>> size_param(const Json& params) {
  auto size = param_f32(params, "size");
  if (!size || !*size) return size;
  if (!(**size >= kMinFontSize && **size <= kMaxFontSize)) {
    return refuse_sentence("'size' must be between 1 and 2000 px");
  }
  return size;
}

// A pixel amount of at most 1000 either way.
CommandExpected<std::optional<float>> px_amount_param(const Json& params, std::string_view name) {
  auto amount = param_f32(params, name);
  if (!amount || !*amount) return amount;
  if (std::fabs(**amount) > kMaxLetterSpacing) {
    std::string text = "'";
    text += name;
    text += "' must be between -1000 and 1000 px";
    return refuse_sentence(std::move(text));
  }
  return amount;
}

}  // namespace

CommandExpected<TextStyleParams> param_text_style(const Json& value) {
  TextStyleParams style;
  if (!value.is_object()) return style;

  auto shift = shift_param(value);
  if (!shift) return std::unexpected(std::move(shift.error()));
  style.shift = *shift;

  auto url = url_param(value);
  if (!url) return std::unexpected(std::move(url.error()));
  style.url = std::move(*url);

  auto font = font_param(value);
  if (!font) return std::unexpected(std::move(font.error()));
  style.font = std::move(*font);

  auto size = size_param(value);
  if (!size) return std::unexpected(std::move(size.error()));
  style.size = *size;

  auto bold = param_bool(value, "bold");
  if (!bold) return std::unexpected(std::move(bold.error()));
  style.bold = *bold;

  auto italic = param_bool(value, "italic");
  if (!italic) return std::unexpected(std::move(italic.error()));
  style.italic = *italic;

  auto color = param_color(value, "color");
  if (!color) return std::unexpected(std::move(color.error()));
  style.color = *color;

  auto spacing = px_amount_param(value, "letter_spacing");
  if (!spacing) return std::unexpected(std::move(spacing.error()));
  style.letter_spacing = *spacing;

  auto underline = param_bool(value, "underline");
  if (!underline) return std::unexpected(std::move(underline.error()));
  style.underline = *underline;

  return style;
}

void apply_text_style(const TextStyleParams& style, TextRun& run) {
  if (style.font) run.font = *style.font;
  if (style.size) run.size = *style.size;
  if (style.bold) run.b = *style.bold;
  if (style.italic) run.i = *style.italic;
  if (style.color) run.color = *style.color;
  if (style.letter_spacing) run.letter_spacing = *style.letter_spacing;
  if (style.shift) run.shift = *style.shift;
  if (style.underline) run.u = *style.underline;
  if (style.url) run.url = *style.url;
}

}  // namespace kestrova
