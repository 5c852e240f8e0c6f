#include "libs/xml/xml_reader.hpp"

#include <gtest/gtest.h>

#include <string>

#include "libs/xml/tests/fixtures.hpp"

namespace kestrova {
namespace {

using testing::parse_text;

constexpr XmlReadOptions kImporter = XmlReadOptions::importer();
constexpr XmlReadOptions kWav = XmlReadOptions::wav_metadata();

struct Case {
  std::string xml;
  std::string expected;  // the tree's text form, or "Kind number message"
};

void expect_cases(const XmlReadOptions& options, std::initializer_list<Case> cases) {
  for (const Case& c : cases)
    EXPECT_EQ(parse_text(c.xml, options), c.expected) << c.xml;
}

TEST(XmlReader, ImporterTrees) {
  expect_cases(kImporter,
               {
                   {"", "NoRoot 0"},
                   {"<?xml version=\"1.0\"?><!-- only a comment -->", "NoRoot 0"},
                   {"<a/>", "a"},
                   {"<a>x<!--c-->y&amp;z<![CDATA[<w>]]></a>", R"(a("xy&z<w>"))"},
                   {"<a>\r\n  <b/>\r\n</a>", R"(a("\n  " b "\n"))"},
                   {"<a v=\"x&#10;y\tz\"/>", R"(a{v="x\ny z"})"},
                   {"<a v='a\r\nb\rc'/>", R"(a{v="a b c"})"},
                   {"<a v=\"&foo;\"/>", R"(a{v="&foo;"})"},
                   {"<a v=\"&#0; & &amp &lt;\"/>", R"(a{v="&#0; & &amp <"})"},
                   {"<a>AT&T</a>", R"(a("AT&T"))"},
                   {"<a>&lt;&#x1F600;&#13;&#65;</a>", "a(\"<\xF0\x9F\x98\x80\\rA\")"},
                   {"<a>&e; &#xD800; &#;</a>", R"(a("&e; &#xD800; &#;"))"},
                   {"<a>a\rb\r\nc</a>", R"(a("a\nb\nc"))"},
                   {"<a></a >", "a"},
                   {"<a/><b/>", "a"},
                   {"<a/><<<!-- broken", "a"},
                   {"<a x=\"1\" x=\"2\"/>", R"(a{x="1",x="2"})"},
                   {"<a xmlns:p=\"u\" xmlns:q=\"u\" p:k=\"1\" q:k=\"2\"/>",
                    R"(a{xmlns:p="u",xmlns:q="u",p:k="1",q:k="2"})"},
                   {"<a b c=\"1\" d=e f='<>'/>", R"(a{c="1",f="<>"})"},
                   {"<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", R"(a("&e;"))"},
                   {"<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a>&xxe;</a>", R"(a("&xxe;"))"},
                   {"<a><?pi  data?><b><!--x--></b><![CDATA[]]></a>", R"(a(b ""))"},
                   {"text<a>x</a>", R"(a("x"))"},
                   {"<a>x<b/>y<c>z</c></a>", R"(a("x" b "y" c("z")))"},
                   {"<a>\n  <!--c-->x<b>\t\t<?p?>&lt;</b></a>", R"(a("\n  x" b("\t\t<")))"},
                   {"<a> \n<b>\n\t </b>\n \n</a>", R"(a(" \n" b("\n\t ") "\n \n"))"},
               });
}

TEST(XmlReader, EndTagsAndUnclosedElements) {
  expect_cases(kImporter,
               {
                   {"<a></b>", "Syntax 3 the end tag `b` does not match its start tag"},
                   {"</a>", "Syntax 0 an end tag has no start tag"},
                   {"<a><b></a>", "Syntax 6 the end tag `a` does not match its start tag"},
                   {"<a><b>", "Syntax 6 an element is not closed"},
               });
  XmlReadOptions loose = kImporter;
  loose.check_end_tags = false;
  expect_cases(loose, {
                          {"<a><b></c>x</a>", R"(a(b "x"))"},
                          {"</z><a><b>", "a(b)"},
                      });
}

TEST(XmlReader, WavMetadataSet) {
  expect_cases(kWav,
               {
                   {"<a/><b/>", "Syntax 4 more than one root element"},
                   {"<a/>x", "Syntax 4 text outside the root element"},
                   {"<a/>\n", "a"},
                   {"<a/><![CDATA[ ]]>", "Syntax 4 text outside the root element"},
                   {"&amp;<a/>", "Syntax 0 text outside the root element"},
                   {"<a x=\"1\" x=\"2\"/>", "Syntax 0 duplicate attribute `x`"},
                   {"<a xmlns:p=\"u\" xmlns:q=\"u\" p:k=\"1\" q:k=\"2\"/>",
                    "Syntax 0 duplicate expanded attribute `q:k`"},
                   {"<a xml:k=\"1\" xmlns:x=\"http://www.w3.org/XML/1998/namespace\" x:k=\"2\"/>",
                    "Syntax 0 duplicate expanded attribute `x:k`"},
                   {"<a xmlns:p=\"u\"><b xmlns:q=\"u\" p:k=\"1\" q:k=\"2\"/></a>",
                    "Syntax 15 duplicate expanded attribute `q:k`"},
                   {"<a p:k=\"1\" q:k=\"2\"/>", R"(a{p:k="1",q:k="2"})"},
                   {"<a v=\"&foo;\"/>", "UnknownEntity 0 foo"},
                   {"<a v=\"&#0;\"/>", "UnknownEntity 0 #0"},
                   {"<a>&foo;</a>", "UnknownEntity 3 foo"},
                   {"<a b/>", "Syntax 0 an attribute has no value"},
                   {"<a></b><!DOCTYPE a>", "Doctype 0"},
                   {"<!-- <!DOCTYPE a> --><a/>", "a"},
                   {"<a><!-- \xFF --></a>", "InvalidUtf8 8"},
                   {"<a>ok\xC3</a>", "InvalidUtf8 5"},
               });
}

TEST(XmlReader, LenientModeRepairsInvalidUtf8) {
  expect_cases(kImporter, {
                              {"<a>x\xFFy</a>", "a(\"x\xEF\xBF\xBDy\")"},
                              {"<a v=\"\xE6\x97\">x&amp;\xC0</a>",
                               "a{v=\"\xEF\xBF\xBD\"}(\"x&\xEF\xBF\xBD\")"},
                              {"<\xFF\xFE></\xFF\xFE>", "\xEF\xBF\xBD\xEF\xBF\xBD"},
                              {"<a>&\xFF;</a>", "a(\"&\xEF\xBF\xBD;\")"},
                          });
}

TEST(XmlReader, OptionalNodeKinds) {
  XmlReadOptions keep = kImporter;
  keep.keep_cdata = true;
  keep.keep_comments = true;
  keep.keep_processing_instructions = true;
  expect_cases(keep, {
                         {"<a>x<!--c-->y<![CDATA[z\r\n]]><?p  d ?></a>",
                          R"(a("x" comment:"c" "y" cdata:"z\n" pi:p:"d "))"},
                     });
  XmlReadOptions trimmed = kImporter;
  trimmed.drop_whitespace_text = true;
  trimmed.keep_namespace_declarations = false;
  trimmed.unknown_entity = XmlUnknownEntity::Drop;
  expect_cases(trimmed, {
                            {"<a xmlns=\"u\" xmlns:p=\"v\" p:x=\"&e;1\">\n <b/>\n &e; <c/>z</a>",
                             R"(a{p:x="1"}(b c "z"))"},
                        });
}

TEST(XmlReader, DoctypeOptions) {
  XmlReadOptions subset = kImporter;
  subset.doctype = XmlDoctype::FailOnInternalSubset;
  expect_cases(subset, {
                           {"<!DOCTYPE a SYSTEM \"a.dtd\"><a/>", "a"},
                           {"<!DOCTYPE a [<!ENTITY e \"x\">]><a/>", "Doctype 0"},
                           {"<!DOCTYPE a \"[\"><a/>", "a"},
                       });
}

TEST(XmlReader, ElementTextJoinsTextChildrenWithoutCopyingOne) {
  auto one = xml_parse_document("<a>just one</a>", kImporter);
  ASSERT_TRUE(one);
  const XmlText single = xml_element_text(one->root());
  EXPECT_EQ(single.view(), "just one");
  EXPECT_EQ(single.view().data(), one->root().children().begin()->text().data());

  auto several = xml_parse_document("<a>x<b>in</b>y<c/>z</a>", kImporter);
  ASSERT_TRUE(several);
  EXPECT_EQ(xml_element_text(several->root()).view(), "xyz");

  auto none = xml_parse_document("<a><b>in</b></a>", kImporter);
  ASSERT_TRUE(none);
  EXPECT_EQ(xml_element_text(none->root()).view(), "");
}

TEST(XmlReader, DocumentOutlivesItsInput) {
  std::string input = "<a k=\"v&amp;w\">text</a>";
  auto parsed = xml_parse_document(input, kImporter);
  input.assign(input.size(), '#');
  ASSERT_TRUE(parsed);
  XmlDocument moved = std::move(*parsed);
  EXPECT_EQ(testing::tree_text(moved.root()), R"(a{k="v&w"}("text"))");
}

}  // namespace
}  // namespace kestrova
