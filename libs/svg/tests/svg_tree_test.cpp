#include <gtest/gtest.h>

#include <string>

#include "libs/svg/svg_tree.hpp"
#include "libs/xml/xml_tree.hpp"

namespace kestrova {
namespace {

// The tree in a compact form: name{attr=value}"text"(children).
void describe(const SvgNode& n, std::string& out) {
  out += n.name;
  for (const XmlAttribute& a : n.attributes)
    out += "{" + std::string(a.name()) + "=" + std::string(a.value()) + "}";
  if (!n.text.empty()) out += "\"" + std::string(n.text) + "\"";
  if (n.children.empty()) return;
  out += "(";
  for (const SvgNode& c : n.children) {
    describe(c, out);
    out += " ";
  }
  out.back() = ')';
}

std::string outcome(std::string_view text) {
  const auto tree = svg_parse_xml_tree(text);
  if (!tree) return tree.error().message();
  std::string out;
  describe(tree->root(), out);
  return out;
}

TEST(SvgTree, BuildsNodesByTheTreeRules) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"<svg><text>a<tspan>b</tspan>c</text></svg>",
       "svg(text\"ac\"(#text\"a\" tspan\"b\"(#text\"b\") #text\"c\"))"},
      {"<svg>\n  <g>\n <rect/>\n </g>\n</svg>", "svg(g(rect))"},
      {"<svg><desc>  kept  </desc></svg>", "svg(desc\"  kept  \")"},
      {"<svg><text> <![CDATA[x]]>y</text><!--c--><?p?></svg>",
       "svg(text\" xy\"(#text\" \" #text\"x\" #text\"y\"))"},
      {"<svg:svg xmlns:svg='u' a='1' a='2'/>", "svg:svg{xmlns:svg=u}{a=1}{a=2}"},
      {"<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.1//EN' 'http://x/svg11.dtd'><svg/>", "svg"},
      {"<!DOCTYPE svg [<!ENTITY x SYSTEM '/etc/passwd'>]><svg>&x;</svg>", "svg\"&x;\""},
      {"", "malformed XML at byte 0: no root element"},
      {"<!-- only -->", "malformed XML at byte 0: no root element"},
      {"</g>", "malformed XML at byte 0: unexpected end tag"},
      {"<svg></g>", "malformed XML at byte 5: mismatched end tag"},
      {"<svg><</svg>", "malformed XML at byte 5: invalid XML syntax"},
      {"<svg><g>", "malformed XML at byte 8: missing end tag"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(outcome(c.text), c.expected) << c.text;
}

TEST(SvgTree, AttributeLookupIsExactAndLastWins) {
  const auto tree = svg_parse_xml_tree("<svg href='a' xlink:href='b' Fill='c' k='1' k='2'/>");
  ASSERT_TRUE(tree);
  const SvgNode& root = tree->root();
  EXPECT_EQ(svg_attr(root, "href"), "a");
  EXPECT_EQ(svg_attr(root, "xlink:href"), "b");
  EXPECT_EQ(svg_attr(root, "fill"), std::nullopt);
  EXPECT_EQ(svg_attr(root, "k"), "2");
}

TEST(SvgTree, NodeBudgetCoversTextNodes) {
  std::string text = "<svg><text>";
  for (int i = 0; i < 2'000'000; ++i)
    text += "a<tspan/>";
  text += "</text></svg>";
  EXPECT_EQ(outcome(text), "the XML has too many elements");
}

TEST(SvgImportErrors, MessagesAreFixed) {
  SvgImportError not_svg{SvgImportError::Kind::NotSvg, {}, "html", {}};
  EXPECT_EQ(not_svg.message(), "this is not an SVG drawing (its root element is <html>)");
  SvgImportError deep{
      SvgImportError::Kind::Source, {}, {}, {SvgSourceError::Kind::TooDeep, {}, 256}};
  EXPECT_EQ(deep.message(), "the SVG's elements are nested more than 256 levels deep");
  SvgSourceError attrs{SvgSourceError::Kind::TooManyAttributes, {}, 4096};
  EXPECT_EQ(
      attrs.message(),
      "an element of the SVG has more than 4096 attributes, or its elements have too many in all");
  const SvgSourceError entities{SvgSourceError::Kind::EntitiesTooLarge, {}, 0};
  EXPECT_EQ(entities.message(), "the SVG's entities expand to too much text");
  const SvgXmlError too_deep{SvgXmlError::Kind::XmlTooDeep, 0, {}};
  EXPECT_EQ(too_deep.message(), "the XML is nested too deeply");
  const SvgXmlError too_large{SvgXmlError::Kind::XmlTooLarge, 0, {}};
  EXPECT_EQ(too_large.message(), "the XML is too large");
}

}  // namespace
}  // namespace kestrova
