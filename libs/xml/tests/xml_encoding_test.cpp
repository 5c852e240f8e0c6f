#include "libs/xml/xml_reader.hpp"

#include <gtest/gtest.h>

#include <string>

#include "libs/xml/tests/fixtures.hpp"

namespace kestrova {
namespace {

using testing::parse_text;

// UTF-16 of ASCII and BMP text; enough for these cases.
std::string utf16(std::u16string_view text, bool little) {
  std::string out;
  for (char16_t u : text) {
    const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
    out += little ? std::string{lo, hi} : std::string{hi, lo};
  }
  return out;
}

TEST(XmlEncoding, ByteOrderMarksAndUtf16ReadLikeUtf8) {
  const auto importer = XmlReadOptions::importer();
  const std::u16string doc =
      u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a k=\"\u00E9\">\u65E5</a>";
  const std::string expected = "a{k=\"\xC3\xA9\"}(\"\xE6\x97\xA5\")";
  struct Case {
    const char* label;
    std::string bytes;
  };
  const Case cases[] = {
      {"utf-8 with mark", "\xEF\xBB\xBF<?xml version=\"1.0\"?><a k=\"\xC3\xA9\">\xE6\x97\xA5</a>"},
      {"utf-16le with mark", "\xFF\xFE" + utf16(doc, true)},
      {"utf-16be with mark", "\xFE\xFF" + utf16(doc, false)},
      {"utf-16le by pattern", utf16(doc, true)},
      {"utf-16be by pattern", utf16(doc, false)},
      {"odd last byte", "\xFF\xFE" + utf16(doc, true) + "\x41"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parse_text(c.bytes, importer), expected) << c.label;
}

TEST(XmlEncoding, PositionsCountUtf8Bytes) {
  const auto importer = XmlReadOptions::importer();
  // U+65E5 is one UTF-16 unit and three bytes of UTF-8: the stray end tag
  // stands at byte 6.
  EXPECT_EQ(parse_text("\xFF\xFE" + utf16(u"<a>\u65E5</b>", true), importer),
            "Syntax 6 the end tag `b` does not match its start tag");
  EXPECT_EQ(parse_text("\xEF\xBB\xBF<a></b>", importer),
            "Syntax 3 the end tag `b` does not match its start tag");
}

TEST(XmlEncoding, LoneSurrogatesBecomeReplacementCharacters) {
  const auto importer = XmlReadOptions::importer();
  std::u16string doc = u"<a>x\xD800y\xDC00z\xD83D\xDE00</a>";
  EXPECT_EQ(parse_text("\xFF\xFE" + utf16(doc, true), importer),
            "a(\"x\xEF\xBF\xBDy\xEF\xBF\xBDz\xF0\x9F\x98\x80\")");
}

TEST(XmlEncoding, Utf16DoctypeIsCaughtWhenRead) {
  // The pre-scan looks at raw bytes; a UTF-16 DOCTYPE is refused as it is read.
  const auto wav = XmlReadOptions::wav_metadata();
  EXPECT_EQ(parse_text("\xFF\xFE" + utf16(u"<!DOCTYPE a><a/>", true), wav), "Doctype 0");
}

}  // namespace
}  // namespace kestrova
