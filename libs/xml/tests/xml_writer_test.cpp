#include "libs/xml/xml_writer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "libs/xml/tests/tool_run.hpp"
#include "libs/xml/xml_reader.hpp"

namespace kestrova {
namespace {

TEST(XmlWriter, CompactOutput) {
  XmlWriter w;
  auto svg = xml_write_indent(w, "svg");
  xml_write_attribute(svg, "width", 10);
  xml_close_start_tag(std::move(svg));
  xml_close_empty_element(xml_write_indent(w, "g"));
  EXPECT_EQ(xml_finish(std::move(w)), "<svg width=\"10\"><g/></svg>");
}

TEST(XmlWriter, PrettyOutput) {
  XmlWriter plain("  ");
  xml_close_start_tag(xml_write_indent(plain, "a"));
  xml_close_empty_element(xml_write_indent(plain, "b"));
  EXPECT_EQ(xml_finish(std::move(plain)), "<a>\n  <b/>\n</a>\n");

  // Text gets no indentation of its own.
  XmlWriter w("  ");
  xml_close_start_tag(xml_write_indent(w, "a"));
  xml_close_empty_element(xml_write_indent(w, "b"));
  xml_close_start_tag(xml_write_indent(w, "c"));
  xml_write_text(w, "t");
  EXPECT_EQ(xml_finish(std::move(w)), "<a>\n  <b/>\n  <c>\nt  </c>\n</a>\n");
}

TEST(XmlWriter, EndTagsComeFromTheWriter) {
  XmlWriter w;
  xml_end_element(w);
  for (const char* name : {"x", "yy", "z"})
    xml_close_start_tag(xml_write_indent(w, name));
  EXPECT_EQ(w.depth(), 3u);
  xml_end_element(w);
  EXPECT_EQ(w.depth(), 2u);
  EXPECT_EQ(xml_finish(std::move(w)), "<x><yy><z></z></yy></x>");
}

TEST(XmlWriter, EscapingTable) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"a<b & \"c\"\t'", "a&lt;b &amp; &quot;c&quot;&#9;'"},
      {"l\nr\r>", "l&#10;r&#13;&gt;"},
      {"x\x01y\x1F\x7F", "xy\x7F"},
      {"\xEF\xBF\xBF\xEF\xBF\xBE\xEF\xBF\xBD", "\xEF\xBF\xBD"},  // U+FFFF, U+FFFE dropped
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                  // above U+FFFF kept
      {"bad\xFF\xC3", "bad\xEF\xBF\xBD\xEF\xBF\xBD"},            // invalid UTF-8 repaired
  };
  for (const Case& c : cases) {
    std::string out = "=";
    xml_escape_text(out, c.in);
    EXPECT_EQ(out, "=" + c.out) << c.in;
  }
}

// Whatever text goes in, Python's parser reads back the same text with only
// the characters XML cannot hold removed.
TEST(XmlWriter, OutputReadsBackInPython) {
  if (!testing::tool_available("python3")) GTEST_SKIP() << "python3 is not installed";
  std::uint32_t seed = 12345;
  const auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  const char32_t pool[] = {U'a',          U'<',      U'>',      U'&', U'"',      U'\'',
                           U'\t',         U'\n',     U'\r',     U' ', U'\u00E9', U'\u65E5',
                           U'\U0001F600', U'\u0001', U'\uFFFE', U';'};
  XmlWriter w;
  xml_close_start_tag(xml_write_indent(w, "r"));
  std::string expected;
  for (int i = 0; i < 200; ++i) {
    std::string value, kept;
    for (int n = next() % 12; n > 0; --n) {
      const char32_t c = pool[next() % std::size(pool)];
      std::string bytes;
      if (c < 0x80)
        bytes = std::string(1, static_cast<char>(c));
      else if (c == U'\u00E9')
        bytes = "\xC3\xA9";
      else if (c == U'\u65E5')
        bytes = "\xE6\x97\xA5";
      else if (c == U'\uFFFE')
        bytes = "\xEF\xBF\xBE";
      else
        bytes = "\xF0\x9F\x98\x80";
      value += bytes;
      if (c != U'\u0001' && c != U'\uFFFE') kept += bytes;
    }
    auto v = xml_write_indent(w, "v");
    xml_write_attribute(v, "k", value);
    xml_close_start_tag(std::move(v));
    xml_write_text(w, value);
    xml_end_element(w);
    expected += kept + "|" + kept + "\n";
  }
  const std::string xml = xml_finish(std::move(w));
  testing::TempDir dir;
  const auto path = dir.write("out.xml", xml);
  const auto read = testing::run_tool(
      {"python3", "-c",
       "import sys, xml.etree.ElementTree as E\n"
       "for v in E.parse(sys.argv[1]).getroot():\n"
       "  sys.stdout.buffer.write((v.get('k') + '|' + (v.text or '') + '\\n').encode())\n",
       path.string()});
  ASSERT_TRUE(read);
  ASSERT_EQ(read->status, 0);
  EXPECT_EQ(read->out, expected);
  EXPECT_TRUE(xml_parse_document(xml, XmlReadOptions::importer()));
}

}  // namespace
}  // namespace kestrova
