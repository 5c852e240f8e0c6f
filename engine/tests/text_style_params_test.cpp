#include "engine/session/text_style_params.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "doc/text_block.hpp"

namespace kestrova {
namespace {

TEST(TextStyleParams, ReadsEveryKey) {
  const Json value = Json::parse(R"({
      "shift": " Superscript ", "url": "  https://example.com/a b  ", "font": "Serif",
      "size": 2000, "bold": true, "italic": false, "color": "#ff000080",
      "letter_spacing": -1000, "underline": true, "chars": 5, "other": [1]})");
  const auto style = param_text_style(value);
  ASSERT_TRUE(style.has_value()) << command_error_text(style.error());
  EXPECT_EQ(style->shift, TextShift::superscript);
  EXPECT_EQ(style->url, "https://example.com/a b");
  EXPECT_EQ(style->font, "Serif");
  EXPECT_EQ(style->size, 2000.0f);
  EXPECT_EQ(style->bold, true);
  EXPECT_EQ(style->italic, false);
  EXPECT_EQ(style->color, (Rgba{1, 0, 0, 128.0f / 255.0f}));
  EXPECT_EQ(style->letter_spacing, -1000.0f);
  EXPECT_EQ(style->underline, true);
}

TEST(TextStyleParams, NothingGivenIsNothingPresent) {
  for (const char* text : {R"({})", R"([1, 2])", R"("bold")",
                           R"({"bold": null, "url": null, "shift": null, "size": null})"}) {
    SCOPED_TRACE(text);
    const auto style = param_text_style(Json::parse(text));
    ASSERT_TRUE(style.has_value());
    EXPECT_FALSE(style->font || style->url || style->size || style->letter_spacing ||
                 style->color || style->bold || style->italic || style->underline || style->shift);
  }
}

TEST(TextStyleParams, Links) {
  struct Case {
    std::string url;
    std::string want;  // the cleaned link, or the error text
    bool ok;
  };
  const std::string script =
      "'url' can't run script (javascript:, vbscript: and data: links aren't allowed)";
  const Case cases[] = {
      {"", "", true},
      {" \t https://kestrova.org \n", "https://kestrova.org", true},
      {"mailto:a@b.c", "mailto:a@b.c", true},
      {"./javascript:x", "./javascript:x", true},
      {"#data:x", "#data:x", true},
      {"page?javascript:x", "page?javascript:x", true},
      {"JavaScript:alert(1)", script, false},
      {"java script:x", script, false},
      {"data:text/plain,hi", script, false},
      {"VBScript:x", script, false},
      {"java\tscript:x", script, false},
      {std::string(2048, 'a'), std::string(2048, 'a'), true},
      {std::string(2049, 'a'), "'url' is at most 2048 characters", false},
      // Counted before cleaning: blanks that would be dropped still count.
      {"  " + std::string(2047, 'a'), "'url' is at most 2048 characters", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url.substr(0, 40));
    const auto style = param_text_style(Json{{"url", c.url}});
    if (c.ok) {
      ASSERT_TRUE(style.has_value()) << command_error_text(style.error());
      EXPECT_EQ(style->url, c.want);
    } else {
      ASSERT_FALSE(style.has_value());
      EXPECT_EQ(style.error().kind(), CommandError::Kind::BadParam);
      EXPECT_EQ(command_error_text(style.error()), c.want);
    }
  }
  // 2048 characters, not bytes: a non-Latin link of that length passes.
  std::string wide;
  for (int i = 0; i < 2048; ++i)
    wide += "é";
  EXPECT_TRUE(param_text_style(Json{{"url", wide}}).has_value());
}

TEST(TextStyleParams, Refusals) {
  struct Case {
    std::string params;
    std::string error;
  };
  const Case cases[] = {
      {R"({"shift": "up"})", "'shift' is normal, superscript or subscript, not 'up'"},
      {R"({"shift": " Up "})", "'shift' is normal, superscript or subscript, not ' Up '"},
      {R"({"shift": 1})", "param 'shift' must be a string"},
      {R"({"url": 5})", "param 'url' must be a string"},
      {R"({"font": true})", "param 'font' must be a string"},
      {R"({"size": 0.5})", "'size' must be between 1 and 2000 px"},
      {R"({"size": 2000.001})", "'size' must be between 1 and 2000 px"},
      {R"({"size": "12"})", "param 'size' must be a number"},
      {R"({"size": 1e9})", "param 'size' must be a finite number within ±10,000,000"},
      {R"({"bold": "yes"})", "param 'bold' must be true or false"},
      {R"({"bold": null, "italic": 1})", "param 'italic' must be true or false"},
      {R"({"color": "red"})", "param 'color' must be a colour like \"#ff8800\""},
      {R"({"letter_spacing": 1000.5})", "'letter_spacing' must be between -1000 and 1000 px"},
      {R"({"letter_spacing": -1001})", "'letter_spacing' must be between -1000 and 1000 px"},
      {R"({"underline": 0})", "param 'underline' must be true or false"},
      // The first failure in reading order wins.
      {R"({"underline": 0, "size": 0, "shift": "up"})",
       "'shift' is normal, superscript or subscript, not 'up'"},
      {R"({"underline": 0, "size": 0, "font": 1})", "param 'font' must be a string"},
      {R"({"letter_spacing": 5000, "color": 1})", "param 'color' must be a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    const auto style = param_text_style(Json::parse(c.params));
    ASSERT_FALSE(style.has_value());
    EXPECT_EQ(style.error().kind(), CommandError::Kind::BadParam);
    EXPECT_EQ(command_error_text(style.error()), c.error);
  }
}

TEST(TextStyleParams, BoundsAndCuts) {
  const auto style = param_text_style(Json{
      {"size", 1}, {"letter_spacing", 1000}, {"italic", false}, {"font", std::string(300, 'f')}});
  ASSERT_TRUE(style.has_value());
  EXPECT_EQ(style->size, 1.0f);
  EXPECT_EQ(style->letter_spacing, 1000.0f);
  EXPECT_EQ(style->italic, false);
  EXPECT_FALSE(style->bold);
  EXPECT_EQ(style->font, std::string(256, 'f'));

  // Cut by characters, never inside one.
  std::string long_name;
  for (int i = 0; i < 300; ++i)
    long_name += "ж";
  const auto wide = param_text_style(Json{{"font", long_name}});
  ASSERT_TRUE(wide.has_value());
  EXPECT_EQ(wide->font, long_name.substr(0, 512));
}

TEST(TextStyleParams, ApplyChangesOnlyWhatWasGiven) {
  TextRun before;
  before.chars = 7;
  before.font = "Sans";
  before.size = 18;
  before.url = "https://a.b";
  before.color = {0, 0, 1, 1};

  TextStyleParams bold_only;
  bold_only.bold = true;
  TextRun run = before;
  apply_text_style(bold_only, run);
  TextRun want = before;
  want.b = true;
  EXPECT_EQ(run, want);

  TextStyleParams all;
  all.font = "Mono";
  all.url = "";
  all.size = 40;
  all.letter_spacing = -2;
  all.color = Rgba{1, 1, 0, 1};
  all.bold = false;
  all.italic = true;
  all.underline = true;
  all.shift = TextShift::subscript;
  run = before;
  apply_text_style(all, run);
  EXPECT_EQ(run.chars, 7u);
  EXPECT_EQ(run.font, "Mono");
  EXPECT_EQ(run.url, "");
  EXPECT_EQ(run.size, 40.0f);
  EXPECT_EQ(run.letter_spacing, -2.0f);
  EXPECT_EQ(run.color, (Rgba{1, 1, 0, 1}));
  EXPECT_FALSE(run.b);
  EXPECT_TRUE(run.i);
  EXPECT_TRUE(run.u);
  EXPECT_EQ(run.shift, TextShift::subscript);
}

}  // namespace
}  // namespace kestrova
