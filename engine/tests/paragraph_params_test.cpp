#include "engine/session/paragraph_params.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace kestrova {
namespace {

std::string error_text(const CommandExpected<ParagraphParams>& result) {
  if (result) return "";
  EXPECT_EQ(result.error().kind(), CommandError::Kind::BadParam);
  return command_error_text(result.error());
}

TEST(ParagraphParams, ReadsEachFieldWithinItsRange) {
  struct Case {
    const char* params;
    ParagraphParams expected;
  };
  const Case cases[] = {
      {R"({})", {}},
      {R"({"align": null, "indent": null})", {}},
      {R"({"align": "left"})", {.align = TextAlign::left}},
      {R"({"align": "center"})", {.align = TextAlign::center}},
      {R"({"align": "centre"})", {.align = TextAlign::center}},
      {R"({"align": "right"})", {.align = TextAlign::right}},
      {R"({"indent": -1000})", {.indent = -1000.0f}},
      {R"({"indent": 1000})", {.indent = 1000.0f}},
      {R"({"left_margin": 0, "right_margin": 1000})",
       {.left_margin = 0.0f, .right_margin = 1000.0f}},
      {R"({"line_spacing": -12.5})", {.line_spacing = -12.5f}},
  };
  for (const Case& c : cases) {
    const auto result = param_paragraph_style(Json::parse(c.params));
    ASSERT_TRUE(result) << c.params << ": " << error_text(result);
    EXPECT_EQ(*result, c.expected) << c.params;
  }
}

TEST(ParagraphParams, RefusesWithTheParameterNamed) {
  struct Case {
    const char* params;
    const char* message;
  };
  const Case cases[] = {
      {R"({"align": "Center"})", "'align' is left, center or right, not 'Center'"},
      {R"({"align": ""})", "'align' is left, center or right, not ''"},
      {R"({"align": 1})", "param 'align' must be a string"},
      {R"({"indent": 1000.5})", "'indent' must be between -1000 and 1000 px"},
      {R"({"indent": -1000.5})", "'indent' must be between -1000 and 1000 px"},
      {R"({"left_margin": -1})", "'left_margin' must be between 0 and 1000 px"},
      {R"({"right_margin": 1001})", "'right_margin' must be between 0 and 1000 px"},
      {R"({"line_spacing": 2000})", "'line_spacing' must be between -1000 and 1000 px"},
      {R"({"indent": "5"})", "param 'indent' must be a number"},
      // The first bad parameter in reading order is the one reported.
      {R"({"line_spacing": 2000, "align": "middle"})",
       "'align' is left, center or right, not 'middle'"},
      {R"({"right_margin": -1, "left_margin": -1})", "'left_margin' must be between 0 and 1000 px"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_text(param_paragraph_style(Json::parse(c.params))), c.message) << c.params;
  }
}

}  // namespace
}  // namespace kestrova
