#include "libs/xml/xml_reader.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "libs/xml/tests/fixtures.hpp"

namespace kestrova {
namespace {

using testing::parse_text;

std::string nested(int depth) {
  std::string out;
  for (int i = 0; i < depth; ++i)
    out += "<e>";
  for (int i = 0; i < depth; ++i)
    out += "</e>";
  return out;
}

std::string with_attributes(int count, std::string_view extra = "") {
  std::string out = "<a";
  out += extra;
  for (int i = 0; i < count; ++i)
    out += " a" + std::to_string(i) + "=\"\"";
  return out + "/>";
}

TEST(XmlLimits, DepthIsInclusive) {
  const auto importer = XmlReadOptions::importer();
  const auto wav = XmlReadOptions::wav_metadata();
  EXPECT_TRUE(xml_parse_document(nested(257), importer));
  EXPECT_EQ(parse_text(nested(258), importer), "TooDeep 257");
  EXPECT_TRUE(xml_parse_document(nested(32), wav));
  EXPECT_EQ(parse_text(nested(33), wav), "TooDeep 32");
}

TEST(XmlLimits, AttributesPerElementCountEveryAttribute) {
  const auto importer = XmlReadOptions::importer();
  EXPECT_TRUE(xml_parse_document(with_attributes(1024), importer));
  EXPECT_EQ(parse_text(with_attributes(1025), importer), "TooManyAttributesOnElement 1024");
  // A namespace declaration and a skipped malformed attribute count too.
  EXPECT_EQ(parse_text(with_attributes(1023, " xmlns:p=\"u\" broken"), importer),
            "TooManyAttributesOnElement 1024");
  auto dropped = importer;
  dropped.keep_namespace_declarations = false;
  EXPECT_EQ(parse_text(with_attributes(1024, " xmlns=\"u\""), dropped),
            "TooManyAttributesOnElement 1024");
  EXPECT_EQ(parse_text(with_attributes(65), XmlReadOptions::wav_metadata()),
            "TooManyAttributesOnElement 64");
}

TEST(XmlLimits, CountsOfNodesElementsAndAttributes) {
  struct Case {
    std::uint64_t nodes, elements, attributes;
    const char* xml;
    const char* expected;
  };
  const Case cases[] = {
      // text x, b, text y, then a itself when it closes: four nodes.
      {4, 9, 9, "<a>x<b/>y</a>", R"(a("x" b "y"))"},
      {3, 9, 9, "<a>x<b/>y</a>", "TooManyNodes 3"},
      // Merged pieces make one text node.
      {2, 9, 9, "<a>x<!--c-->&amp;y</a>", R"(a("x&y"))"},
      {9, 2, 9, "<a><b/></a>", "a(b)"},
      {9, 2, 9, "<a><b/><c/></a>", "TooManyElements 2"},
      {9, 9, 2, "<a x='1'><b y='2'/></a>", R"(a{x="1"}(b{y="2"}))"},
      {9, 9, 2, "<a x='1'><b y='2' z='3'/></a>", "TooManyAttributes 2"},
  };
  for (const Case& c : cases) {
    auto options = XmlReadOptions::importer();
    options.max_nodes = c.nodes;
    options.max_elements = c.elements;
    options.max_attributes = c.attributes;
    EXPECT_EQ(parse_text(c.xml, options), c.expected) << c.xml;
  }
}

TEST(XmlLimits, DroppedWhitespaceNoLongerCounts) {
  // Five nodes are made before a closes; dropping the three blank texts
  // leaves room for a itself.
  auto options = XmlReadOptions::importer();
  options.max_nodes = 5;
  EXPECT_EQ(parse_text("<a> <b/> <c/> </a>", options), "TooManyNodes 5");
  options.drop_whitespace_text = true;
  EXPECT_EQ(parse_text("<a> <b/> <c/> </a>", options), "a(b c)");
}

TEST(XmlLimits, SizeIsCheckedBeforeAnythingElse) {
  const auto importer = XmlReadOptions::importer();
  // Never read: the buffer is left uninitialised, so it costs no memory.
  const std::size_t over = 268'435'456 + 1;
  auto huge = std::make_unique_for_overwrite<std::uint8_t[]>(over);
  const auto refused = xml_parse_document(std::span(huge.get(), over), importer);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), (XmlError{XmlErrorKind::TooLarge, 268'435'456, {}}));

  // At the limit a document is read; one byte more is refused even when a
  // forbidden DOCTYPE comes first.
  auto small = XmlReadOptions::wav_metadata();
  const std::string doc = "<!DOCTYPE a><a/>";
  small.max_input_bytes = doc.size();
  EXPECT_EQ(parse_text(doc, small), "Doctype 0");
  small.max_input_bytes = doc.size() - 1;
  EXPECT_EQ(parse_text(doc, small), "TooLarge 15");
  small.max_input_bytes = 4;
  EXPECT_EQ(parse_text("<a/>", small), "a");
}

TEST(XmlLimits, EntityDeclarationsAreNeverExpanded) {
  // Nested declarations that would expand to gigabytes stay unknown
  // references, and the external entity is never fetched.
  std::string doc = "<!DOCTYPE a [<!ENTITY x0 \"ha\">";
  for (int i = 1; i < 30; ++i) {
    const std::string prev = "&x" + std::to_string(i - 1) + ";";
    doc += "<!ENTITY x" + std::to_string(i) + " \"" + prev + prev + "\">";
  }
  doc += "<!ENTITY ext SYSTEM \"/etc/passwd\">]><a>&x29;&ext;</a>";
  EXPECT_EQ(parse_text(doc, XmlReadOptions::importer()), R"(a("&x29;&ext;"))");
}

}  // namespace
}  // namespace kestrova
