#include "base/utf8.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kestrova {
namespace {

struct ValidityCase {
  std::string text;
  std::optional<std::size_t> first_invalid;
  std::size_t count;
};

TEST(Utf8, ValidityAndCount) {
  const ValidityCase cases[] = {
      {"", std::nullopt, 0},
      {"abc", std::nullopt, 3},
      {"h\xC3\xA9llo", std::nullopt, 5},              // é
      {"\xE6\x97\xA5\xE6\x9C\xAC", std::nullopt, 2},  // 日本
      {"\xF0\x9F\x98\x80", std::nullopt, 1},          // U+1F600
      {"a\x80", 1, 2},                                // lone continuation byte
      {"\xC0\xAF", 0, 2},                             // overlong '/'
      {"\xE0\x80\xAF", 0, 3},                         // overlong, three bytes
      {"\xED\xA0\x80", 0, 3},                         // surrogate U+D800
      {"\xF4\x90\x80\x80", 0, 4},                     // above U+10FFFF
      {"ab\xE6\x97", 2, 4},                           // cut short
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_first_invalid(c.text), c.first_invalid) << c.text;
    EXPECT_EQ(utf8_count(c.text), c.count) << c.text;
  }
}

TEST(Utf8, DecodeAndAppendRoundTrip) {
  const char32_t chars[] = {U'a', U'\u00E9', U'\u65E5', U'\U0001F600', U'\U0010FFFF'};
  std::string text;
  for (char32_t c : chars)
    utf8_append(text, c);
  std::size_t pos = 0;
  for (char32_t c : chars)
    EXPECT_EQ(utf8_decode(text, pos), c);
  EXPECT_EQ(pos, text.size());

  std::string bad;
  utf8_append(bad, 0xD800);
  EXPECT_EQ(bad, "\xEF\xBF\xBD");
}

TEST(Utf8, CutsAtCharacterBoundaries) {
  const std::string text = "a\xC3\xA9\xE6\x97\xA5z";  // a é 日 z: bytes 1, 2, 3, 1
  EXPECT_EQ(utf8_truncate(text, 0), "");
  EXPECT_EQ(utf8_truncate(text, 2), "a\xC3\xA9");
  EXPECT_EQ(utf8_truncate(text, 3), "a\xC3\xA9\xE6\x97\xA5");
  EXPECT_EQ(utf8_truncate(text, 99), text);
  EXPECT_EQ(utf8_floor_boundary(text, 2), 1u);  // inside é
  EXPECT_EQ(utf8_floor_boundary(text, 5), 3u);  // inside 日
  EXPECT_EQ(utf8_floor_boundary(text, 6), 6u);
  EXPECT_EQ(utf8_floor_boundary(text, 100), text.size());
}

TEST(Utf8, RepairReplacesEachBadByte) {
  EXPECT_EQ(utf8_repaired("a\xFF"
                          "b\xE6\x97"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(utf8_repaired("ok \xC3\xA9"), "ok \xC3\xA9");
}

}  // namespace
}  // namespace kestrova
