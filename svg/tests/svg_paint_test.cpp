#include <gtest/gtest.h>

#include "libs/svg/svg_tree.hpp"
#include "svg/svg_paint.hpp"
#include "svg/svg_style.hpp"

namespace kestrova {
namespace {

SvgTree tree(std::string_view text) {
  auto t = svg_parse_xml_tree(text);
  EXPECT_TRUE(t);
  return std::move(*t);
}

std::string listed(const SvgDeclarations& d) {
  std::string s;
  for (const auto& [name, value] : d)
    s += name + "=" + value + ";";
  return s;
}

TEST(SvgDeclarations, StyleOverridesAttributes) {
  const struct {
    const char* element;
    const char* expected;
  } cases[] = {
      {"<e fill='red' style='fill: blue'/>", "fill=blue;"},
      {"<e style='FILL : Red !important'/>", "fill=Red;"},
      {"<e style='fill:red; fill:blue; stroke:green'/>", "fill=blue;stroke=green;"},
      {"<e style='fill; :red; fill:'/>", "fill=;"},
      {"<e style='fill:red!important!important'/>", "fill=red;"},
      {"<e style='fill:red !IMPORTANT'/>", "fill=red !IMPORTANT;"},
      {"<e Fill='red' stroke=' blue ' x='1'/>", "stroke=blue;"},
      {"<e style='unknown-prop: 1'/>", "unknown-prop=1;"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(listed(svg_declarations(tree(c.element).root())), c.expected) << c.element;
  EXPECT_TRUE(is_visibility_hidden(svg_declarations(tree("<e visibility='collapse'/>").root())));
  EXPECT_FALSE(is_visibility_hidden(svg_declarations(tree("<e visibility='Hidden'/>").root())));
  EXPECT_TRUE(is_display_none(svg_declarations(tree("<e style='display:none'/>").root())));
}

TEST(SvgColor, LenientRgbAndTransparent) {
  const struct {
    const char* text;
    std::optional<Rgba> expected;
  } cases[] = {
      {"transparent", Rgba{0, 0, 0, 0}},
      {"TRANSPARENT", Rgba{0, 0, 0, 0}},
      {"rgb(300 0 0)", Rgba{1, 0, 0, 1}},
      {"rgb(127.5, 0, 0)", Rgba{128 / 255.0f, 0, 0, 1}},
      {"rgba(0, 0, 255, 2)", Rgba{0, 0, 1, 1}},
      {"rgb(-10%, 50%, 150%)", Rgba{0, 128 / 255.0f, 1, 1}},
      {"rgb(1 2 3 4 / 5)", std::nullopt},
      {"rgb(1 2)", std::nullopt},
      {"rgb (1, 2, 3.5)", std::nullopt},
      {"rgb(inf, 0, 0)", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parse_svg_color(c.text), c.expected) << c.text;
}

TEST(SvgPaintValue, ReadsEveryForm) {
  const struct {
    const char* text;
    std::optional<SvgPaint> expected;
  } cases[] = {
      {"none", SvgPaintNone{}},
      {"None", std::nullopt},
      {" currentcolor ", SvgPaintCurrentColor{}},
      {"CURRENTCOLOR", SvgPaintCurrentColor{}},
      {"url(#grad)", SvgPaintRef{"grad", std::nullopt}},
      {"url( ' grad ' )", SvgPaintRef{" grad ", std::nullopt}},
      {"url(\"#grad\") blue", SvgPaintRef{"grad", Rgba{0, 0, 1, 1}}},
      {"url(grad) nonsense", SvgPaintRef{"grad", std::nullopt}},
      {"URL(#grad)", std::nullopt},
      {"url(#grad", std::nullopt},
      {"#0f0", Rgba{0, 1, 0, 1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parse_svg_paint(c.text), c.expected) << c.text;
}

TEST(SvgStyleResolve, InheritsAndReadsEachProperty) {
  ImportNotes notes;
  const SvgStyle root;
  const auto style = [&](const std::string& element, const SvgStyle& parent) {
    return resolve_svg_style(parent, tree(element).root(), notes);
  };
  EXPECT_EQ(style("<e fill='red' style='fill: nope'/>", root).fill, SvgPaint(Rgba{0, 0, 0, 1}));
  const SvgStyle dashed = style("<e stroke-dasharray='4 2'/>", root);
  EXPECT_EQ(style("<e stroke-dasharray='inherit'/>", dashed).dash_array, dashed.dash_array);
  EXPECT_FALSE(style("<e stroke-dasharray='none'/>", dashed).dash_array);
  EXPECT_FALSE(style("<e stroke-dasharray='1 -2'/>", dashed).dash_array);
  EXPECT_FALSE(style("<e font-weight='599'/>", root).bold);
  EXPECT_TRUE(style("<e font-weight='600'/>", root).bold);
  const SvgStyle bold = style("<e font-weight='bold'/>", root);
  EXPECT_TRUE(style("<e font-weight='heavy'/>", bold).bold);
  EXPECT_FALSE(style("<e font-weight='lighter'/>", bold).bold);
  EXPECT_EQ(style("<e font-size='10' letter-spacing='2em'/>", root).letter_spacing, 20);
  EXPECT_EQ(style("<e letter-spacing='5000'/>", root).letter_spacing, 1000);
  EXPECT_EQ(style("<e stroke-miterlimit='0.5'/>", root).miter_limit, 4);
  EXPECT_EQ(style("<e fill-opacity='50%'/>", root).fill_opacity, 0.5f);
  EXPECT_EQ(style("<e stroke-width='50%'/>", root).stroke_width, 50);
  EXPECT_EQ(style("<e stroke-width='-1'/>", root).stroke_width, 1);
  EXPECT_EQ(style("<e stroke-linejoin='miter-clip'/>", root).line_join, 0);
  EXPECT_EQ(style("<e stroke-linejoin='arcs'/>", root).line_join, 1);
  EXPECT_TRUE(style("<e xml:space='preserve'/>", root).preserve_space);
  EXPECT_FALSE(style("<e style='xml:space: preserve'/>", root).preserve_space);
  EXPECT_EQ(style("<e font-family='" + std::string(600, 'f') + "'/>", root).font_family.size(),
            512u);
  EXPECT_TRUE(notes.empty());
  style("<e filter='none'/>", root);
  EXPECT_TRUE(notes.empty());
  style("<e filter='url(#f)' stroke-dasharray='1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1'/>", root);
  EXPECT_EQ(notes.size(), 2u);
}

TEST(SvgStrokeStyle, DashesAreSanitised) {
  ImportNotes notes;
  const auto dash_count = [&](int lengths) {
    std::string list;
    for (int i = 0; i < lengths; ++i)
      list += "1 ";
    const SvgTree t = tree("<e stroke-dasharray='" + list + "'/>");
    const SvgStyle s = resolve_svg_style(SvgStyle{}, t.root(), notes);
    const StrokeStyle stroke = svg_stroke_style(s);
    const auto* d = std::get_if<DashedDash>(&stroke.dash);
    return d ? d->lengths->size() : std::size_t{0};
  };
  EXPECT_EQ(dash_count(3), 6u);
  EXPECT_EQ(dash_count(17), 16u);
  EXPECT_EQ(dash_count(18), 18u);
  EXPECT_EQ(dash_count(40), 32u);
  SvgStyle s;
  s.miter_limit = 500;
  EXPECT_EQ(svg_stroke_style(s).miter_limit, 100);
}

}  // namespace
}  // namespace kestrova
