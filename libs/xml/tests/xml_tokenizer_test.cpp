#include "libs/xml/xml_tokenizer.hpp"

#include <gtest/gtest.h>

#include <string>

#include "libs/xml/tests/fixtures.hpp"
#include "libs/xml/xml_reader.hpp"

namespace kestrova {
namespace {

bool has_caller_phrase(std::string_view message) {
  return message.find(kXmlDoesNotMatch) != std::string_view::npos ||
         message.find(kXmlNotClosed) != std::string_view::npos ||
         message.find(kXmlNoStartTag) != std::string_view::npos;
}

// Cutting a document anywhere leaves a construct open: every cut either has
// no root yet or fails with a message that says "not closed".
TEST(XmlTokenizer, EveryTruncationSaysNotClosed) {
  const std::string doc =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE d [<!ENTITY e \"]>\">]>\n<!-- c -- c -->"
      "<d a=\"1\" b='x>y'>t&amp;u&e;<![CDATA[c]]]]><?pi data?><e/><f g=\"h\"></f ></d>";
  ASSERT_TRUE(xml_parse_document(doc, XmlReadOptions::importer()));
  const std::size_t root = doc.find("<d ");
  for (std::size_t cut = 0; cut < doc.size(); ++cut) {
    auto parsed =
        xml_parse_document(std::string_view(doc).substr(0, cut), XmlReadOptions::importer());
    ASSERT_FALSE(parsed) << cut;
    const XmlError& e = parsed.error();
    if (e.kind == XmlErrorKind::NoRoot) {
      EXPECT_LE(cut, root) << cut;
      continue;
    }
    ASSERT_EQ(e.kind, XmlErrorKind::Syntax) << cut;
    EXPECT_NE(e.text.find(kXmlNotClosed), std::string::npos) << cut << ": " << e.text;
  }
}

TEST(XmlTokenizer, OtherFaultsUseNoneOfTheCallersPhrases) {
  const char* faults[] = {
      "<a>< b</a>",    "<a></ >",  "<a></a b>", "<a><!ELEMENT x></a>",
      "<a><? x?></a>", "<a b=c/>", "<a b/>",    "<a =\"x\"/>",
      "<a '1'/>",      "<a / >",
  };
  for (const char* xml : faults) {
    auto parsed = xml_parse_document(xml, XmlReadOptions::wav_metadata());
    ASSERT_FALSE(parsed) << xml;
    EXPECT_EQ(parsed.error().kind, XmlErrorKind::Syntax) << xml;
    EXPECT_FALSE(has_caller_phrase(parsed.error().text)) << xml << ": " << parsed.error().text;
  }
}

TEST(XmlTokenizer, EventsOfEachConstruct) {
  XmlTokenizer t(
      "<?xml v?><!DOCTYPE x [<!-- ] -->]><r k='v'>a&amp;b&c<![CDATA[d]]><!--e--><?p q?></r>");
  struct Expected {
    XmlTokenKind kind;
    std::string_view name, text;
  };
  const Expected expected[] = {
      {XmlTokenKind::Declaration, "xml", " v"},
      {XmlTokenKind::Doctype, "", " x [<!-- ] -->]"},
      {XmlTokenKind::StartTag, "r", ""},
      {XmlTokenKind::Text, "", "a"},
      {XmlTokenKind::Reference, "amp", ""},
      {XmlTokenKind::Text, "", "b&c"},
      {XmlTokenKind::Cdata, "", "d"},
      {XmlTokenKind::Comment, "", "e"},
      {XmlTokenKind::ProcessingInstruction, "p", " q"},
      {XmlTokenKind::EndTag, "r", ""},
      {XmlTokenKind::End, "", ""},
  };
  for (const Expected& e : expected) {
    const XmlToken token = t.next();
    EXPECT_EQ(token.kind, e.kind) << e.name << e.text;
    EXPECT_EQ(token.name, e.name);
    EXPECT_EQ(token.text, e.text);
    if (token.kind == XmlTokenKind::StartTag) {
      XmlRawAttribute a;
      ASSERT_EQ(t.next_attribute(a), XmlAttributeStep::Attribute);
      EXPECT_EQ(a.name, "k");
      EXPECT_EQ(a.value, "v");
      EXPECT_EQ(t.next_attribute(a), XmlAttributeStep::End);
      EXPECT_FALSE(t.empty_element());
    }
  }
}

}  // namespace
}  // namespace kestrova
