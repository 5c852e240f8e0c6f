#include "engine/commands/param_modes.hpp"

#include <cstddef>

#include "base/text_clean.hpp"
#include "base/utf8.hpp"

namespace kestrova {
namespace {

template <class Mode, std::size_t N>
std::optional<Mode> exact(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<Mode>(i);
  }
  return std::nullopt;
}

std::string quoted_list(std::string_view what, std::string_view value, std::string_view choices) {
  return "unknown " + std::string(what) + " '" + std::string(value) + "' (" + std::string(choices) +
         ")";
}

}  // namespace

std::optional<BrushDrawMode> brush_draw_mode_from_name(std::string_view name) {
  return exact<BrushDrawMode>(kBrushDrawModeNames, name);
}

std::optional<EraseMode> erase_mode_from_name(std::string_view name) {
  return exact<EraseMode>(kEraseModeNames, name);
}

std::optional<WeightMode> weight_mode_from_name(std::string_view name) {
  return exact<WeightMode>(kWeightModeNames, name);
}

std::optional<TraceCurveFit> trace_curve_fit_from_name(std::string_view name) {
  return exact<TraceCurveFit>(kTraceCurveFitNames, name);
}

std::optional<FindQueryKind> find_query_kind_from_name(std::string_view name) {
  struct Entry {
    std::string_view name;
    FindQueryKind kind;
  };
  static constexpr Entry kTable[] = {
      {"text", FindQueryKind::text},     {"font", FindQueryKind::font},
      {"color", FindQueryKind::color},   {"colour", FindQueryKind::color},
      {"symbol", FindQueryKind::symbol}, {"sound", FindQueryKind::sound},
      {"bitmap", FindQueryKind::bitmap},
  };
  for (const Entry& e : kTable) {
    if (e.name == name) return e.kind;
  }
  return std::nullopt;
}

std::optional<SnapAccuracy> snap_accuracy_from_name(std::string_view name) {
  return exact<SnapAccuracy>(kSnapAccuracyNames, ascii_lower(trim_unicode_space(name)));
}

std::optional<KeyableProperty> keyable_property_from_name(std::string_view name) {
  std::string key = ascii_lower(trim_unicode_space(name));
  for (char& c : key) {
    if (c == ' ' || c == '-') c = '_';
  }
  struct Entry {
    std::string_view name;
    KeyableProperty property;
  };
  static constexpr Entry kTable[] = {
      {"scale", KeyableProperty::scale},
      {"scale_x", KeyableProperty::scale_x},
      {"scalex", KeyableProperty::scale_x},
      {"scale_y", KeyableProperty::scale_y},
      {"scaley", KeyableProperty::scale_y},
      {"alpha", KeyableProperty::alpha},
      {"opacity", KeyableProperty::alpha},
      {"x", KeyableProperty::x},
      {"y", KeyableProperty::y},
      {"rotation", KeyableProperty::rotation},
      {"rotate", KeyableProperty::rotation},
      {"first_frame", KeyableProperty::first_frame},
      {"firstframe", KeyableProperty::first_frame},
      {"frame", KeyableProperty::first_frame},
  };
  for (const Entry& e : kTable) {
    if (e.name == key) return e.property;
  }
  return std::nullopt;
}

std::optional<TableFormatChoice> table_format_from_name(std::string_view name) {
  const std::string key = ascii_lower(trim_unicode_space(name));
  if (key.empty() || key == "auto") return TableFormatChoice::automatic;
  if (key == "csv") return TableFormatChoice::csv;
  if (key == "tsv" || key == "tab") return TableFormatChoice::tsv;
  if (key == "json") return TableFormatChoice::json;
  return std::nullopt;
}

TableFormat detect_table_format(std::string_view path, std::string_view text) {
  const std::size_t dot = path.rfind('.');
  const std::string ending =
      ascii_lower(dot == std::string_view::npos ? path : path.substr(dot + 1));
  if (ending == "tsv" || ending == "tab") return TableFormat::tsv;
  if (ending == "csv") return TableFormat::csv;
  if (ending == "json") return TableFormat::json;
  const std::string_view body = trim_unicode_space(text);
  if (!body.empty() && (body.front() == '[' || body.front() == '{')) return TableFormat::json;
  return TableFormat::csv;
}

std::string unknown_paint_mode_message(std::string_view value) {
  return quoted_list("paint mode", value, "normal, fills, behind, selection or inside");
}

std::string unknown_erase_mode_message(std::string_view value) {
  return quoted_list("erase mode", value, "normal, fills, lines, selected_fills or inside");
}

std::string unknown_curve_fit_message(std::string_view value) {
  return quoted_list("curve fit", value,
                     "pixels, very_tight, tight, normal, smooth or very_smooth");
}

std::string unknown_table_format_message(std::string_view value) {
  return quoted_list("format", utf8_truncate(value, 60), "auto, csv, tsv or json");
}

}  // namespace kestrova
