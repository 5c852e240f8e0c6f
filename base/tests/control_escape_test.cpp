#include "base/control_escape.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kestrova {
namespace {

using namespace std::string_literals;

TEST(EscapeControlChars, ShowsEachControlAsAnEscape) {
  struct Case {
    std::string text;
    std::string keep;
    std::string shown;
  };
  const Case cases[] = {
      {"kestrova", "", "kestrova"},
      {"kestrova\0x"s, "", "kestrova\\0x"},
      {"a\nb\rc\td", "", "a\\nb\\rc\\td"},
      {"a\nb\x1B[31m", "\n", "a\nb\\x1B[31m"},
      {"del\x7F", "", "del\\x7F"},
      {"c1\xC2\x85", "", "c1\\u{85}"},
      {"\xC3\xA9t\xC3\xA9 \xE2\x80\xA8", "", "\xC3\xA9t\xC3\xA9 \xE2\x80\xA8"},
      {"bad\xFF\xC3", "", "bad\\xFF\\xC3"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escape_control_chars(c.text, c.keep), c.shown) << c.shown;
  }
}

TEST(QuotedText, QuotesTheEscapedText) {
  EXPECT_EQ(quoted_text("x\0y"s), "'x\\0y'");
}

}  // namespace
}  // namespace kestrova
