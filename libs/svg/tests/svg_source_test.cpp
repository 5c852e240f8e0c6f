#include <gtest/gtest.h>

#include "libs/svg/svg_source.hpp"
#include "libs/svg/tests/fixtures.hpp"

namespace kestrova {
namespace {

using testing::gzip;

std::string outcome(std::string_view bytes, std::uint64_t limit = kSvgSourceLimit) {
  const auto text = decode_svg_source(bytes, limit);
  if (text && text->size() > 200) return "ok: a long text";
  return text ? "ok:" + *text : text.error().message();
}

std::string damaged(std::string_view why) {
  return "the compressed SVG is damaged: " + std::string(why);
}

TEST(SvgSource, ChoosesTheEncodingByContent) {
  const std::string latin = "<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE9</a>";
  const std::string far_decl =
      "<?xml version='1.0'" + std::string(200, ' ') + "encoding='latin1'?><a>\xE9</a>";
  const struct {
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"<svg/>", "ok:<svg/>"},
      {"\xEF\xBB\xBF<svg/>", "ok:<svg/>"},
      {"\xEF\xBB\xBF<?xml encoding='latin1'?>\xE9", "the SVG is not UTF-8, UTF-16 or ISO 8859-1"},
      {std::string("\xFE\xFF\0<\0a\0/\0>", 10), "ok:<a/>"},
      {std::string("\xFF\xFE<\0a\0/\0>\0", 10), "ok:<a/>"},
      {std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), "ok:\xF0\x9F\x98\x80"},
      {std::string("\xFE\xFF\0<\0", 5), "the SVG is not UTF-8, UTF-16 or ISO 8859-1"},
      {std::string("\xFE\xFF\xD8\x3D\0a", 6), "the SVG is not UTF-8, UTF-16 or ISO 8859-1"},
      {std::string("\xFE\xFF\xDE\x00", 4), "the SVG is not UTF-8, UTF-16 or ISO 8859-1"},
      {"\xFE\xFF", "ok:"},
      {latin, "ok:<?xml version='1.0' encoding='ISO-8859-1'?><a>\xC3\xA9</a>"},
      {"<?xml encoding = \"L1\" ?>\xE9", "ok:<?xml encoding = \"L1\" ?>\xC3\xA9"},
      {"<?xml encoding='windows-1252'?>\xE9", "the SVG is not UTF-8, UTF-16 or ISO 8859-1"},
      {far_decl, "the SVG is not UTF-8, UTF-16 or ISO 8859-1"},
      {"\xC3\x28", "the SVG is not UTF-8, UTF-16 or ISO 8859-1"},
      {gzip(std::string("\xFF\xFE<\0a\0/\0>\0", 10)), "ok:<a/>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(outcome(c.bytes), c.expected) << c.bytes;
}

TEST(SvgSource, InflatesGzipMembers) {
  const std::string a = gzip("<svg>"), b = gzip("</svg>");
  std::string bad_body = b;
  bad_body[12] ^= 0x55;
  std::string bad_crc = a;
  bad_crc[bad_crc.size() - 6] ^= 1;
  std::string bad_size = a;
  bad_size[bad_size.size() - 3] ^= 1;
  std::string bad_method = a;
  bad_method[2] = 7;
  std::string named = a.substr(0, 10) + std::string(70'000, 'n') + '\0' + a.substr(10);
  named[3] = 8;
  std::string short_name = a.substr(0, 10) + "name";
  short_name[3] = 8;
  const struct {
    std::string bytes;
    std::string expected;
  } cases[] = {
      {a + b, "ok:<svg></svg>"},
      {a + "garbage", "ok:<svg>"},
      {a + "\x1F\x8B\x09rest", "ok:<svg>"},
      {a + bad_body, damaged("corrupt deflate stream")},
      {a.substr(0, a.size() - 10), damaged("incomplete deflate stream")},
      {a.substr(0, a.size() - 4), damaged("unexpected end of file")},
      {a.substr(0, 6), damaged("unexpected end of file")},
      {bad_crc, damaged("corrupt gzip stream does not have a matching checksum")},
      {bad_size, damaged("corrupt gzip stream does not have a matching checksum")},
      {bad_method, damaged("invalid gzip header")},
      {named, damaged("gzip header field too long")},
      {short_name, damaged("unexpected end of file")},
      {gzip(a), "the compressed SVG holds another compressed file, not UTF-8 SVG text (" +
                    std::to_string(a.size()) + " decoded bytes)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(outcome(c.bytes), c.expected);
}

TEST(SvgSource, SizeLimitHoldsForEveryRoute) {
  const std::string limit_text = "the SVG is larger than the 67108864 byte limit";
  std::string plain(kSvgSourceLimit, 'a');
  EXPECT_TRUE(decode_svg_source(plain, kSvgSourceLimit));
  EXPECT_TRUE(decode_svg_source(gzip(plain), kSvgSourceLimit));
  plain.push_back('a');
  EXPECT_EQ(outcome(plain), limit_text);
  EXPECT_EQ(outcome(gzip(plain)), limit_text);
  // UTF-16 within the limit whose UTF-8 form is half as long again.
  std::string utf16(kSvgSourceLimit, '\0');
  for (std::size_t i = 2; i < utf16.size(); i += 2)
    utf16[i] = '\x20', utf16[i + 1] = '\xAC';
  utf16[0] = '\xFE', utf16[1] = '\xFF';
  EXPECT_EQ(outcome(utf16), limit_text);
  // A member past the limit stops, however small the limit.
  EXPECT_EQ(outcome(gzip("abcdef"), 5), "the SVG is larger than the 5 byte limit");
  EXPECT_EQ(outcome(gzip("abc") + gzip("def"), 5), "the SVG is larger than the 5 byte limit");
}

}  // namespace
}  // namespace kestrova
