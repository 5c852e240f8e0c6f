#pragma once
// The names command parameters give their modes and table formats, one
// small table per parameter so every command family reads the same names.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

enum class BrushDrawMode : std::uint8_t { normal, fills, behind, selection, inside };
enum class EraseMode : std::uint8_t { normal, fills, lines, selected_fills, inside };
enum class WeightMode : std::uint8_t { add, subtract, smooth };
enum class TraceCurveFit : std::uint8_t { pixels, very_tight, tight, normal, smooth, very_smooth };
enum class FindQueryKind : std::uint8_t { text, font, color, symbol, sound, bitmap };
// The index EngineViewAids keeps for grid and guide snapping.
enum class SnapAccuracy : std::uint8_t { close, normal, distant, always };
enum class KeyableProperty : std::uint8_t {
  scale,
  scale_x,
  scale_y,
  alpha,
  x,
  y,
  rotation,
  first_frame
};
enum class TableFormat : std::uint8_t { csv, tsv, json };
// What the `format` parameter asks for: a format, or the automatic choice.
enum class TableFormatChoice : std::uint8_t { automatic, csv, tsv, json };

inline constexpr std::array<std::string_view, 5> kBrushDrawModeNames{"normal", "fills", "behind",
                                                                     "selection", "inside"};
inline constexpr std::array<std::string_view, 5> kEraseModeNames{"normal", "fills", "lines",
                                                                 "selected_fills", "inside"};
inline constexpr std::array<std::string_view, 3> kWeightModeNames{"add", "subtract", "smooth"};
inline constexpr std::array<std::string_view, 6> kTraceCurveFitNames{
    "pixels", "very_tight", "tight", "normal", "smooth", "very_smooth"};
inline constexpr std::array<std::string_view, 4> kSnapAccuracyNames{"close", "normal", "distant",
                                                                    "always"};

// Exact names.
std::optional<BrushDrawMode> brush_draw_mode_from_name(std::string_view name);
std::optional<EraseMode> erase_mode_from_name(std::string_view name);
std::optional<WeightMode> weight_mode_from_name(std::string_view name);
std::optional<TraceCurveFit> trace_curve_fit_from_name(std::string_view name);
// "colour" reads as color.
std::optional<FindQueryKind> find_query_kind_from_name(std::string_view name);

// Trimmed, ASCII case ignored.
std::optional<SnapAccuracy> snap_accuracy_from_name(std::string_view name);

// Trimmed, ASCII lower-cased, spaces and hyphens read as underscores:
// "First Frame" and "first-frame" are first_frame, "Opacity" is alpha.
std::optional<KeyableProperty> keyable_property_from_name(std::string_view name);

// Trimmed, ASCII case ignored: csv, tsv or tab, json; "" and "auto" are
// automatic; anything else none.
std::optional<TableFormatChoice> table_format_from_name(std::string_view name);

// The automatic choice: by the path's ending (tsv, tab, csv, json, ASCII
// case ignored), else json when the text starts with "[" or "{" after white
// space, else csv.
TableFormat detect_table_format(std::string_view path, std::string_view text);

// The refusals that quote the tables.
std::string unknown_paint_mode_message(std::string_view value);
std::string unknown_erase_mode_message(std::string_view value);
std::string unknown_curve_fit_message(std::string_view value);
// The value cut to its first 60 characters.
std::string unknown_table_format_message(std::string_view value);

}  // namespace kestrova
