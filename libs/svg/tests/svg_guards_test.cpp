#include <gtest/gtest.h>

#include <string>

#include "libs/svg/svg_guards.hpp"

namespace kestrova {
namespace {

std::string entity_chain(int count, int refs_each) {
  std::string doc = "<!DOCTYPE svg [<!ENTITY e0 \"lol\">";
  for (int i = 1; i < count; ++i) {
    doc += "<!ENTITY e" + std::to_string(i) + " \"";
    for (int r = 0; r < refs_each; ++r)
      doc += "&e" + std::to_string(i - 1) + ";";
    doc += "\">";
  }
  return doc + "]><svg>&e" + std::to_string(count - 1) + ";</svg>";
}

TEST(SvgEntityGuard, BoundsExpansion) {
  const std::string long_name(257, 'n');
  const struct {
    std::string text;
    bool refused;
  } cases[] = {
      {"<svg>&amp;&lt;&bogus;</svg>", false},
      {entity_chain(10, 10), true},  // the classic bomb
      {entity_chain(6, 10), false},  // 10^5 × 3 bytes is within budget
      {entity_chain(17, 1), true},   // a chain past 16 levels
      {entity_chain(16, 1), false},
      {"<!DOCTYPE s [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><s>&a;</s>", true},
      {"<!DOCTYPE s [<!ENTITY " + long_name + " \"x\">]><s/>", true},
      {"<!DOCTYPE s [<!ENTITY x \"y\">]><s>&" + long_name + ";</s>", false},
      {"<!DOCTYPE s [<!ENTITY x SYSTEM \"/etc/passwd\">]><s>&x;</s>", false},
      {"<!DOCTYPE s [<!ENTITY % p \"x\">]><s/>", false},
      {"<!-- <!ENTITY a \"&a;\"> --><s>&a;</s>", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(svg_entity_guard(c.text, kSvgEntityBudget), c.refused) << c.text.substr(0, 80);
  }
}

TEST(SvgEntityGuard, CountsEveryReference) {
  // 1 MiB entity used 16 times is exactly the budget; once more is over.
  const std::string value(1 << 20, 'x');
  std::string doc = "<!DOCTYPE s [<!ENTITY big \"" + value + "\">]><s>";
  for (int i = 0; i < 15; ++i)
    doc += "&big;";
  EXPECT_FALSE(svg_entity_guard(doc + "</s>", kSvgEntityBudget));
  EXPECT_TRUE(svg_entity_guard(doc + "&big;&big;</s>", kSvgEntityBudget));
}

std::string tag_with_values(int values) {
  std::string tag = "<e";
  for (int i = 0; i < values; ++i)
    tag += " a" + std::to_string(i) + "=\"v\"";
  return tag + "/>";
}

TEST(SvgAttributeGuard, BoundsValuesPerTagAndInAll) {
  const std::string t4096 = tag_with_values(4096);
  std::string sixteen, seventeen;
  for (int i = 0; i < 16; ++i)
    sixteen += t4096;
  seventeen = sixteen + t4096;
  const struct {
    std::string text;
    bool refused;
  } cases[] = {
      {"<svg>" + t4096 + "</svg>", false},
      {"<svg>" + tag_with_values(4097) + "</svg>", true},
      {"<svg>" + sixteen + "</svg>", false},
      {"<svg>" + seventeen + "</svg>", true},
      {"<svg><!-- " + tag_with_values(5000) + " --></svg>", false},
      {"<svg><![CDATA[" + tag_with_values(5000) + "]]></svg>", false},
      {"<svg a='>' b=\"x\" ", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(svg_attribute_guard(c.text, kSvgAttributesPerTag, kSvgAttributeSquares), c.refused)
        << c.text.size();
  }
}

std::string nested(int levels, std::string_view prefix = "") {
  std::string doc(prefix);
  for (int i = 0; i < levels; ++i)
    doc += i == 0 ? "<svg>" : "<g>";
  doc += "<rect/>";
  for (int i = levels - 1; i >= 0; --i)
    doc += i == 0 ? "</svg>" : "</g>";
  return doc;
}

TEST(SvgNestingGuard, MeasuresDepth) {
  std::string markup = "<!DOCTYPE s [<!ENTITY e \"";
  for (int i = 0; i < 26; ++i)
    markup += "<b>";
  markup += "\">]>";
  const struct {
    std::string text;
    bool refused;
  } cases[] = {
      {nested(255), false},  // the rect stands at level 256
      {nested(256), true},
      {nested(3, markup), true},
      {nested(3, "<!DOCTYPE s [<!ENTITY e \"<b/><b/>\">]>"), false},
      {nested(3, "<!-- <a><a><a> -->"), false},
      {"<a a='<b>'><c/></a>", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(svg_nesting_guard(c.text, kSvgNestingLimit), c.refused);
  std::string open;
  for (int i = 0; i < 300; ++i)
    open += "<g/>";
  EXPECT_FALSE(svg_nesting_guard("<svg>" + open + "</svg>", kSvgNestingLimit));
}

TEST(SvgMarkupScan, FindsDeclarationEnds) {
  const std::string_view t = "<!ENTITY a '>['>x";
  EXPECT_EQ(markup_decl_end(t, 0), 16u);
  EXPECT_EQ(markup_decl_end("<!ELEMENT a '>'", 0), 14u);
  EXPECT_EQ(markup_decl_end("<!DOCTYPE s [ x", 0), 13u);
  EXPECT_EQ(internal_subset_end("<!-- ] --> ']' ]>", 0), 16u);
  EXPECT_EQ(internal_subset_end("no end", 0), 6u);
}

}  // namespace
}  // namespace kestrova
