#include "base/text_clean.hpp"

#include <gtest/gtest.h>

#include <string>

#include "base/utf8.hpp"

namespace kestrova {
namespace {

std::string u8(char32_t c) {
  std::string s;
  utf8_append(s, c);
  return s;
}

TEST(TextClean, WhiteSpaceIsExactlyTheUnicodeSet) {
  // The Unicode White_Space property, written out independently of the code.
  const auto expected = [](char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
  };
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    ASSERT_EQ(is_unicode_space(c), expected(c)) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(TextClean, ControlCharactersAreC0DelAndC1) {
  struct Case {
    char32_t c;
    bool control;
  };
  const Case cases[] = {{0x00, true},  {0x09, true},  {0x1F, true},   {0x20, false},
                        {0x7E, false}, {0x7F, true},  {0x85, true},   {0x9F, true},
                        {0xA0, false}, {0xAD, false}, {0x2028, false}};
  for (const Case& c : cases)
    EXPECT_EQ(is_control_char(c.c), c.control) << std::hex << static_cast<unsigned>(c.c);
}

TEST(TextClean, TrimsUnicodeSpaceAtBothEndsOnly) {
  struct Case {
    std::string text;
    std::string trimmed;
  };
  const Case cases[] = {
      {"", ""},
      {" \t\n\r\v\f", ""},
      {"  a b  ", "a b"},
      {u8(0xA0) + "x" + u8(0x3000), "x"},
      {u8(0x2028) + u8(0x1680) + "a" + u8(0x85), "a"},
      {u8(0x200B) + "a", u8(0x200B) + "a"},  // zero-width space is not white space
      {u8(0x180E) + "a", u8(0x180E) + "a"},  // nor is the Mongolian vowel separator
      {"\x01 a ", "\x01 a"},                 // a control character is not white space
      {" \x80 ", "\x80"},                    // a malformed byte is kept as it is
      {"\xC3\xA9 \xC3\xA9", "\xC3\xA9 \xC3\xA9"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(trim_unicode_space(c.text), c.trimmed) << c.text;
}

TEST(TextClean, DropsControlCharactersAndCountsKeptCharacters) {
  struct Case {
    std::string text;
    std::size_t max_chars;
    std::string out;
  };
  const std::size_t all = static_cast<std::size_t>(-1);
  const Case cases[] = {
      {"a\x01"
       "b\x7F"
       "c",
       all, "abc"},
      {"\tline\n", all, "line"},
      {u8(0x85) + "x" + u8(0x9F) + u8(0xA0), all, "x" + u8(0xA0)},
      {"\x01\x02"
       "abc",
       2, "ab"},  // the limit counts kept characters only
      {"\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xC3\xA9"},
      {"a\x80", all, "a\xEF\xBF\xBD"},  // malformed byte becomes U+FFFD
      {"abc", 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(drop_control_chars(c.text, c.max_chars), c.out) << c.text;
}

TEST(TextClean, LowersAsciiLettersOnly) {
  EXPECT_EQ(ascii_lower("MultiLine-No_WRAP"), "multiline-no_wrap");
  EXPECT_EQ(ascii_lower("\xC3\x84"
                        "B"),
            "\xC3\x84"
            "b");  // Ä stays
}

}  // namespace
}  // namespace kestrova
