#include "engine/commands/param_modes.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kestrova {
namespace {

TEST(ParamModes, ExactTablesTakeOnlyTheirNames) {
  EXPECT_EQ(brush_draw_mode_from_name("behind"), BrushDrawMode::behind);
  EXPECT_EQ(brush_draw_mode_from_name("inside"), BrushDrawMode::inside);
  EXPECT_EQ(brush_draw_mode_from_name("Normal"), std::nullopt);
  EXPECT_EQ(erase_mode_from_name("selected_fills"), EraseMode::selected_fills);
  EXPECT_EQ(erase_mode_from_name(" lines"), std::nullopt);
  EXPECT_EQ(weight_mode_from_name("smooth"), WeightMode::smooth);
  EXPECT_EQ(weight_mode_from_name(""), std::nullopt);
  EXPECT_EQ(trace_curve_fit_from_name("very_smooth"), TraceCurveFit::very_smooth);
  EXPECT_EQ(trace_curve_fit_from_name("Tight"), std::nullopt);
  EXPECT_EQ(find_query_kind_from_name("colour"), FindQueryKind::color);
  EXPECT_EQ(find_query_kind_from_name("color"), FindQueryKind::color);
  EXPECT_EQ(find_query_kind_from_name("bitmap"), FindQueryKind::bitmap);
  EXPECT_EQ(find_query_kind_from_name("Text"), std::nullopt);
}

TEST(ParamModes, SnapAccuracyIsTrimmedAndCaseBlind) {
  EXPECT_EQ(snap_accuracy_from_name("  Close "), SnapAccuracy::close);
  EXPECT_EQ(snap_accuracy_from_name("ALWAYS"), SnapAccuracy::always);
  EXPECT_EQ(snap_accuracy_from_name("far"), std::nullopt);
  EXPECT_EQ(static_cast<int>(SnapAccuracy::distant), 2);  // the index view aids keep
}

TEST(ParamModes, KeyableProperties) {
  struct Case {
    const char* name;
    std::optional<KeyableProperty> expected;
  };
  const Case cases[] = {
      {" First Frame ", KeyableProperty::first_frame},
      {"first-frame", KeyableProperty::first_frame},
      {"FirstFrame", KeyableProperty::first_frame},
      {"frame", KeyableProperty::first_frame},
      {"Opacity", KeyableProperty::alpha},
      {"X", KeyableProperty::x},
      {"scale x", KeyableProperty::scale_x},
      {"ScaleY", KeyableProperty::scale_y},
      {"rotate", KeyableProperty::rotation},
      {"scale", KeyableProperty::scale},
      {"position", std::nullopt},
      {"first  frame", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(keyable_property_from_name(c.name), c.expected);
  }
}

TEST(ParamModes, TableFormats) {
  struct Case {
    const char* name;
    std::optional<TableFormatChoice> expected;
  };
  const Case cases[] = {
      {"", TableFormatChoice::automatic},
      {"  AUTO ", TableFormatChoice::automatic},
      {"TAB", TableFormatChoice::tsv},
      {"tsv", TableFormatChoice::tsv},
      {"Csv", TableFormatChoice::csv},
      {"json", TableFormatChoice::json},
      {"xls", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(table_format_from_name(c.name), c.expected);
  }
}

TEST(ParamModes, DetectTableFormat) {
  struct Case {
    const char* path;
    const char* text;
    TableFormat expected;
  };
  const Case cases[] = {
      {"data.txt", "  [1, 2]", TableFormat::json},
      {"data.txt", "\n{\"a\": 1}", TableFormat::json},
      {"data.TSV", "[not json]", TableFormat::tsv},
      {"data.tab", "", TableFormat::tsv},
      {"data.Json", "a,b", TableFormat::json},
      {"data.csv", "[", TableFormat::csv},
      {"data", "a,b\n1,2", TableFormat::csv},
      {"archive.tar.csv", "", TableFormat::csv},
      {"", "", TableFormat::csv},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(detect_table_format(c.path, c.text), c.expected);
  }
}

TEST(ParamModes, RefusalsQuoteTheTables) {
  EXPECT_EQ(unknown_paint_mode_message("x"),
            "unknown paint mode 'x' (normal, fills, behind, selection or inside)");
  EXPECT_EQ(unknown_erase_mode_message("x"),
            "unknown erase mode 'x' (normal, fills, lines, selected_fills or inside)");
  EXPECT_EQ(unknown_curve_fit_message("Tight"),
            "unknown curve fit 'Tight' (pixels, very_tight, tight, normal, smooth or very_smooth)");
  // Cut to 60 characters, not bytes.
  const std::string long_value = std::string(70, 'e') + "\xc3\xa9";
  EXPECT_EQ(unknown_table_format_message(long_value),
            "unknown format '" + std::string(60, 'e') + "' (auto, csv, tsv or json)");
  std::string accents;
  for (int i = 0; i < 61; ++i)
    accents += "\xc3\xa9";
  EXPECT_EQ(unknown_table_format_message(accents),
            "unknown format '" + accents.substr(0, 120) + "' (auto, csv, tsv or json)");
}

}  // namespace
}  // namespace kestrova
