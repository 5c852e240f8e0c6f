#include <gtest/gtest.h>

#include "geom/path_text.hpp"
#include "geom/shape_paths.hpp"
#include "svg/svg_import.hpp"
#include "svg/tests/fixtures.hpp"

namespace kestrova {
namespace {

using testing::import_text;
using testing::notes_text;

struct Case {
  std::string body;  // inside <svg width='100' height='100'>
  std::string runs;
  std::string notes = "";
};

std::string ellipse_text(float cx, float cy, float r) {
  return path_to_svg_data(ellipse_path(cx, cy, r, r));
}

std::string wrap(std::string_view body) {
  return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
         "width='100' height='100'>" +
         std::string(body) + "</svg>";
}

void check(const Case& c) {
  const auto r = import_svg(wrap(c.body));
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(import_text(*r), c.runs) << c.body;
  EXPECT_EQ(notes_text(*r), c.notes) << c.body;
}

TEST(SvgImport, ShapesAndTheirRules) {
  const Case cases[] = {
      {"<rect id='r' x='1' y='2' width='10' height='5' fill='red'/>",
       "r:M1 2L11 2L11 7L1 7Z fill(1,0,0,1)"},
      {"<rect width='10'/>", ""},
      {"<rect height='10'/>", ""},
      {"<rect width='50%' height='1'/>", ":M0 0L50 0L50 1L0 1Z fill(0,0,0,1)"},
      {"<rect width='10' height='10' rx='0' ry='3'/>", ":M0 0L10 0L10 10L0 10Z fill(0,0,0,1)"},
      {"<circle r='0'/><circle r='-1'/><circle cx='5'/><ellipse ry='4'/>", ""},
      {"<line x2='10' fill='red' stroke='blue'/>", ":M0 0L10 0 stroke(0,0,1,1)w1"},
      {"<line x2='10' fill='red'/>", ""},
      {"<polyline points='1 2 3'/>", ""},
      {"<polyline points='1,2 3,4 5'/>", ":M1 2L3 4 fill(0,0,0,1)"},
      {"<polygon points='10-20-30-40'/>", ":M10 -20L-30 -40Z fill(0,0,0,1)"},
      {"<path d='L0 0'/><path/>", "", "1 unreadable paths"},
      {"<path d='M0 0L5 5' fill='none' stroke='#000' stroke-width='0'/>", ""},
      {"<path d='M0 0L5 5Z' fill-rule='evenodd'/>", ":M0 0L5 5Z fill(0,0,0,1) evenodd"},
      {"<ed:thing xmlns:ed='x'><rect width='1' height='1'/></ed:thing>", "", "1 <thing> elements"},
      {"<rect width='1' height='1' visibility='hidden'/>", ""},
      {"<g visibility='hidden'><rect width='1' height='1'/></g>",
       ":M0 0L1 0L1 1L0 1Z fill(0,0,0,1)"},
      {"<g display='none'><rect width='1' height='1'/></g>", ""},
      {"<rect width='1' height='1' transform='scale(1e39)'/>", ":M0 0L1 0L1 1L0 1Z fill(0,0,0,1)"},
  };
  for (const Case& c : cases)
    check(c);
}

TEST(SvgImport, GroupsReferencesAndViewports) {
  const Case cases[] = {
      {"<g opacity='0.5'><g opacity='0.5'><rect width='1' height='1'/></g></g>",
       ":M0 0L1 0L1 1L0 1Z fill(0,0,0,1) *0.25"},
      {"<switch><rect width='1' height='1'/><rect width='2' height='2'/></switch>",
       ":M0 0L1 0L1 1L0 1Z fill(0,0,0,1); :M0 0L2 0L2 2L0 2Z fill(0,0,0,1)"},
      {"<defs><g id='g' transform='translate(10)'><rect width='1' height='1'/></g></defs>"
       "<use href='#g' x='5'/>",
       ":M0 0L1 0L1 1L0 1Z fill(0,0,0,1) @ 1 0 0 1 15 0"},
      {"<symbol id='s' viewBox='0 0 1 1'><rect width='1' height='1'/></symbol><use xlink:href='#s' "
       "x='3' y='4'/>",
       ":M0 0L1 0L1 1L0 1Z fill(0,0,0,1) @ 1 0 0 1 3 4"},
      {"<use id='u' href='#u'/>", "", "1 references nested too deeply"},
      {"<use/><use href='other.svg#a'/>", "", "2 references to missing elements"},
      {"<rect id='a' width='1' height='1'/><rect id='a' width='2' height='2' fill='red'/><use "
       "href='a'/>",
       "a:M0 0L1 0L1 1L0 1Z fill(0,0,0,1); a:M0 0L2 0L2 2L0 2Z fill(1,0,0,1); "
       "a:M0 0L1 0L1 1L0 1Z fill(0,0,0,1)"},
      {"<svg x='10' width='20' height='20' viewBox='0 0 10 10'><rect width='1' height='1'/></svg>",
       ":M0 0L1 0L1 1L0 1Z fill(0,0,0,1) @ 2 0 0 2 10 0"},
      {"<style>rect{}</style><image/><foreignObject/>", "",
       "1 embedded HTML, 1 images, 1 style sheets (inline styles are read)"},
      {"<rect width='1' height='1' style='fill:blue; opacity: 0.5' fill='red'/>",
       ":M0 0L1 0L1 1L0 1Z fill(0,0,1,1) *0.5"},
      {"<rect width='1' height='1' fill='red' style='fill:nonsense'/>",
       ":M0 0L1 0L1 1L0 1Z fill(0,0,0,1)"},
      {"<g fill='red'><rect width='1' height='1' fill-opacity='0'/></g>", ""},
      {"<rect width='1' height='1' fill='red' stroke='blue' stroke-opacity='0'/>",
       ":M0 0L1 0L1 1L0 1Z fill(1,0,0,1)"},
      {"<rect width='1' height='1' filter='url(#f)' stroke-dasharray='"
       "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1' stroke='red'/>",
       ":M0 0L1 0L1 1L0 1Z fill(0,0,0,1) stroke(1,0,0,1)w1",
       "1 dash patterns of more than 16 lengths (shortened), 1 filters"},
  };
  for (const Case& c : cases)
    check(c);
}

TEST(SvgImport, Paints) {
  const Case cases[] = {
      {"<linearGradient id='g'><stop stop-color='red'/></linearGradient><rect width='1' height='1' "
       "fill='url(#g)'/>",
       ":M0 0L1 0L1 1L0 1Z fill(1,0,0,1)"},
      {"<linearGradient id='g'/><rect width='1' height='1' fill='url(#g) blue'/>",
       ":M0 0L1 0L1 1L0 1Z fill(0,0,1,1)"},
      {"<pattern id='p'/><rect width='1' height='1' fill='url(#p) blue'/><rect width='1' "
       "height='1' "
       "fill='url(#p)'/>",
       ":M0 0L1 0L1 1L0 1Z fill(0,0,1,1)", "2 pattern or unknown fills"},
      {"<linearGradient id='a' href='#b'/><linearGradient id='b' href='#a'><stop/><stop "
       "offset='1'/>"
       "</linearGradient><rect width='10' height='10' fill='url(#a)'/>",
       ":M0 0L10 0L10 10L0 10Z filllinear 0,0>10,0 stops 2"},
      {"<linearGradient id='g' x2='0' y2='1'><stop/><stop offset='1'/></linearGradient>"
       "<rect width='10' height='20' fill='url(#g)'/>",
       ":M0 0L10 0L10 20L0 20Z filllinear 0,0>0,20 stops 2"},
      {"<linearGradient id='g' x2='1' y2='1'><stop/><stop offset='1'/></linearGradient>"
       "<rect width='10' height='20' fill='url(#g)'/>",
       ":M0 0L10 0L10 20L0 20Z filllinear 0,0>10,20 stops 2",
       "1 stretched or skewed gradients (approximated)"},
      {"<radialGradient id='g' r='0'><stop/><stop offset='1' stop-color='red'/></radialGradient>"
       "<rect width='1' height='1' fill='url(#g)'/>",
       ":M0 0L1 0L1 1L0 1Z fill(1,0,0,1)"},
      {"<radialGradient id='g' gradientUnits='userSpaceOnUse' cx='10' cy='10' r='5' fx='30'>"
       "<stop/><stop offset='1'/></radialGradient><rect width='1' height='1' fill='url(#g)'/>",
       ":M0 0L1 0L1 1L0 1Z fillradial 10,10 r5 f0.98"},
      {"<linearGradient id='g'><stop/><stop offset='1'/></linearGradient>"
       "<rect width='1' height='1' fill='none' stroke='url(#g)'/>",
       ":M0 0L1 0L1 1L0 1Z stroke(0,0,0,1)w1", "1 gradient strokes (drawn in one colour)"},
      {"<rect width='1' height='1' color='lime' fill='currentColor' stop-color='red'/>",
       ":M0 0L1 0L1 1L0 1Z fill(0,1,0,1)"},
  };
  for (const Case& c : cases)
    check(c);
}

TEST(SvgImport, ClipPathsAndMasks) {
  const Case cases[] = {
      // A rectangle that holds the whole shape does not cut it.
      {"<clipPath id='c'><rect width='50' height='50'/></clipPath>"
       "<rect width='10' height='10' clip-path='url(#c)'/>",
       ":M0 0L10 0L10 10L0 10Z fill(0,0,0,1)"},
      // Beside the shape, or empty: the shape is left out.
      {"<clipPath id='c'><rect x='60' width='5' height='5'/></clipPath>"
       "<rect width='10' height='10' clip-path='url(#c)'/>",
       ""},
      {"<clipPath id='c'><g/><line x2='5'/></clipPath><rect width='10' height='10' "
       "clip-path='url(#c)'/>",
       ""},
      // A circle cuts: a masked run.
      {"<clipPath id='c'><circle id='k' r='5'/></clipPath><rect width='10' height='10' "
       "clip-path='url(#c)'/>",
       "[0 c: k:" + ellipse_text(0, 0, 5) + " fill(0,0,0,1)] :M0 0L10 0L10 10L0 10Z fill(0,0,0,1)"},
      {"<rect width='1' height='1' clip-path='circle(5px)' mask='url(#none)'/>",
       ":M0 0L1 0L1 1L0 1Z fill(0,0,0,1)",
       "1 CSS clip shapes (drawn unclipped), 1 references to missing masks (drawn unmasked)"},
      {"<g clip-path='url(#x)'/>", ""},
      {"<clipPath id='c' clip-path='url(#c)'><rect width='50' height='50'/></clipPath>"
       "<rect width='10' height='10' clip-path='url(#c)'/>",
       ":M0 0L10 0L10 10L0 10Z fill(0,0,0,1)",
       "1 clip paths or masks that refer to themselves (ignored)"},
      // A white mask is a plain clip; its area rectangle holds the shape.
      {"<mask id='m'><circle id='k' cx='5' cy='5' r='5' fill='white'/></mask>"
       "<rect width='10' height='10' mask='url(#m)'/>",
       "[0 m: k:" + ellipse_text(5, 5, 5) + " fill(0,0,0,1)] :M0 0L10 0L10 10L0 10Z fill(0,0,0,1)"},
      {"<mask id='m'><rect width='10' height='10' fill='gray'/></mask><rect width='10' height='10' "
       "mask='url(#m)'/>",
       "[2 m: :M0 0L10 0L10 10L0 10Z fill(0.5019608,0.5019608,0.5019608,1)] :M0 0L10 0L10 10L0 10Z "
       "fill(0,0,0,1)"},
      {"<mask id='m' width='0'><rect width='10' height='10' fill='white'/></mask>"
       "<rect width='10' height='10' mask='url(#m)'/>",
       ""},
  };
  for (const Case& c : cases)
    check(c);
}

TEST(SvgImport, RunsStopAt250Regions) {
  std::string body;
  for (int i = 0; i < 251; ++i) {
    body += "<clipPath id='c" + std::to_string(i) + "'><circle r='5'/></clipPath>";
    body += "<rect width='10' height='10' clip-path='url(#c" + std::to_string(i) + ")'/>";
  }
  const auto r = import_svg(wrap(body));
  ASSERT_TRUE(r);
  ASSERT_EQ(r->runs.size(), 251u);
  EXPECT_TRUE(r->runs[249].mask);
  EXPECT_FALSE(r->runs[250].mask);
  EXPECT_EQ(notes_text(*r), "1 clip paths and masks past 250 per drawing (drawn unclipped)");
  std::string same;
  for (int i = 0; i < 251; ++i)
    same += "<rect width='10' height='10' clip-path='url(#c)'/>";
  const auto one = import_svg(wrap("<clipPath id='c'><circle r='5'/></clipPath>" + same));
  ASSERT_TRUE(one);
  EXPECT_EQ(one->runs.size(), 1u);
}

TEST(SvgImport, DrawingSizeAndRootTransform) {
  const struct {
    const char* svg;
    float w, h;
    const char* runs;
  } cases[] = {
      {"<svg/>", 300, 150, ""},
      {"<svg width='50%'/>", 150, 150, ""},
      {"<svg viewBox='0 0 1000 500'/>", 1000, 500, ""},
      {"<svg width='0' height='-5'/>", 300, 150, ""},
      {"<svg viewBox='0 0 10 10' width='100' height='50'><rect width='1' height='1'/></svg>", 100,
       50, ":M0 0L1 0L1 1L0 1Z fill(0,0,0,1) @ 5 0 0 5 25 0"},
      {"<svg preserveAspectRatio='none' width='10' height='10'><rect width='1' height='1'/></svg>",
       10, 10, ":M0 0L1 0L1 1L0 1Z fill(0,0,0,1)"},
      {"<svg:svg xmlns:svg='http://www.w3.org/2000/svg'/>", 300, 150, ""},
  };
  for (const auto& c : cases) {
    const auto r = import_svg(c.svg);
    ASSERT_TRUE(r) << c.svg;
    EXPECT_EQ(r->width, c.w) << c.svg;
    EXPECT_EQ(r->height, c.h) << c.svg;
    EXPECT_EQ(import_text(*r), c.runs) << c.svg;
  }
}

TEST(SvgImport, RefusalsCarryTheirMessages) {
  const struct {
    std::string bytes;
    const char* message;
  } cases[] = {
      {"<html/>", "this is not an SVG drawing (its root element is <html>)"},
      {"<SVG/>", "this is not an SVG drawing (its root element is <SVG>)"},
      {"<svgx/>", "this is not an SVG drawing (its root element is <svgx>)"},
      {"", "malformed XML at byte 0: no root element"},
      {std::string("\xFF\xFE\x00", 3), "the SVG is not UTF-8, UTF-16 or ISO 8859-1"},
      {"<!DOCTYPE s [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><svg>&a;</svg>",
       "the SVG's entities expand to too much text"},
  };
  for (const auto& c : cases) {
    const auto r = import_svg(c.bytes);
    ASSERT_FALSE(r) << c.bytes;
    EXPECT_EQ(r.error().message(), c.message);
  }
}

TEST(SvgImport, LimitsOnDepthAndElements) {
  std::string deep;
  for (int i = 0; i < 70; ++i)
    deep += "<g><rect width='1' height='1'/>";
  for (int i = 0; i < 70; ++i)
    deep += "</g>";
  const auto r = import_svg(wrap(deep));
  ASSERT_TRUE(r);
  ASSERT_EQ(r->runs.size(), 1u);
  EXPECT_EQ(r->runs[0].elements.size(), 63u);  // the rects stand one level below their g
}

TEST(SvgImportSummary, ListsNotesAndFonts) {
  SvgImport r;
  EXPECT_EQ(svg_import_summary(r), "Imported everything in the drawing.");
  add_import_note(r.notes, "images");
  add_import_note(r.notes, "images");
  add_import_note(r.notes, "filters");
  r.missing_fonts = {"Foo"};
  r.fallback_family = "Bar";
  EXPECT_EQ(svg_import_summary(r),
            "Imported. Not yet supported: 1 filters, 2 images. Fonts not on this computer, drawn "
            "in Bar: Foo.");
  SvgImport fonts_only;
  fonts_only.missing_fonts = {"Zed", "Alpha"};
  EXPECT_EQ(svg_import_summary(fonts_only), "Imported. Fonts not on this computer: Alpha, Zed.");
  SvgImport order;
  for (const char* n : {"clip paths and masks inside a mask (ignored)",
                        "CSS clip shapes (drawn unclipped)", "<animate> elements"}) {
    add_import_note(order.notes, n);
  }
  EXPECT_EQ(
      svg_import_summary(order),
      "Imported. Not yet supported: 1 <animate> elements, 1 CSS clip shapes (drawn unclipped), "
      "1 clip paths and masks inside a mask (ignored).");
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

// References multiply work; the import shares what it parsed and stops at
// its work budget with the complexity note.
TEST(SvgImportBudget, HostileReferencesFinish) {
  std::string big_path = "<path id='p' d='M0 0";
  for (int i = 0; i < 99'999; ++i)
    big_path += "L" + std::to_string(i % 50) + " 1";
  big_path += "'/>";
  std::string uses;
  for (int i = 0; i < 200'000; ++i)
    uses += "<use href='#p'/>";
  const auto paths = import_svg(wrap("<defs>" + big_path + "</defs>" + uses));
  ASSERT_TRUE(paths);
  EXPECT_EQ(notes_text(*paths), "");
  std::size_t shared = 0;
  const Path* first = nullptr;
  for (const SvgImportRun& run : paths->runs)
    for (const ImportedElement& e : run.elements) {
      const Path* p = std::get<Shape>(e.kind).path.get();
      if (!first) first = p;
      shared += p == first;
    }
  EXPECT_EQ(shared, 200'000u);

  std::string clip = "<clipPath id='c'>";
  for (int i = 0; i < 100'000; ++i)
    clip += "<rect x='" + std::to_string(i % 90) + "' width='1' height='1'/>";
  clip += "</clipPath>";
  std::string clipped;
  for (int i = 0; i < 200'000; ++i)
    clipped += "<rect width='100' height='100' clip-path='url(#c)'/>";
  const auto clips = import_svg(wrap(clip + clipped));
  ASSERT_TRUE(clips);
  ASSERT_EQ(clips->runs.size(), 1u);
  EXPECT_EQ(clips->runs[0].elements.size(), 200'000u);
}

}  // namespace
}  // namespace kestrova
