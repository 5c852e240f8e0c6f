#include "cli/json_text.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace kestrova {
namespace {

std::string nested(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonText, NestsUpTo127Levels) {
  const auto deepest = parse_json_text(nested(127));
  ASSERT_TRUE(deepest.has_value()) << deepest.error();
  EXPECT_TRUE(deepest->is_array());

  const auto too_deep = parse_json_text(nested(128));
  ASSERT_FALSE(too_deep.has_value());
  EXPECT_EQ(too_deep.error(), "recursion limit exceeded at line 1 column 128");

  // A hostile depth is refused without building anything.
  const auto far_too_deep = parse_json_text(std::string(1'000'000, '['));
  ASSERT_FALSE(far_too_deep.has_value());
  EXPECT_EQ(far_too_deep.error(), "recursion limit exceeded at line 1 column 128");

  // Brackets inside strings do not count.
  const std::string in_string = "[\"" + std::string(200, '[') + "\"]";
  EXPECT_TRUE(parse_json_text(in_string).has_value());
}

TEST(JsonText, FaultsNameWhatWasExpectedAndWhere) {
  struct Case {
    std::string text;
    std::string contains;
    std::string ends_with;
  };
  const Case cases[] = {
      {"{} x", "expected end of input", " at line 1 column 4"},
      {"{\n  \"a\": tru\n}", "invalid literal", " at line 2 column 11"},
      {"", "unexpected end of input", " at line 1 column 1"},
      {"[1,]", "unexpected ']'", " at line 1 column 4"},
      // A syntax fault before the nesting limit is the one reported.
      {"[x" + std::string(200, '['), "invalid literal", " at line 1 column 2"},
  };
  for (const Case& c : cases) {
    const auto got = parse_json_text(c.text);
    ASSERT_FALSE(got.has_value()) << c.text;
    EXPECT_NE(got.error().find(c.contains), std::string::npos) << got.error();
    EXPECT_TRUE(got.error().ends_with(c.ends_with)) << got.error();
    EXPECT_EQ(got.error().find("json.exception"), std::string::npos) << got.error();
  }
}

TEST(JsonText, KeepsNumberKindsAndAllowsSurroundingWhiteSpace) {
  const auto got = parse_json_text(" \t\r\n[1, -1, 1.0, 18446744073709551615]\n");
  ASSERT_TRUE(got.has_value()) << got.error();
  EXPECT_TRUE((*got)[0].is_number_unsigned());
  EXPECT_TRUE((*got)[1].is_number_integer());
  EXPECT_TRUE((*got)[2].is_number_float());
  EXPECT_EQ((*got)[3].get<std::uint64_t>(), 18446744073709551615ull);
}

}  // namespace
}  // namespace kestrova
