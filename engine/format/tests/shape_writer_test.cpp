#include "engine/format/shape_writer.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "doc/document.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/format/rig_reader.hpp"
#include "engine/format/stroke_reader.hpp"
#include "engine/format/tests/writer_text.hpp"

namespace kestrova {
namespace {

using testing_text::compact_text;
using testing_text::pretty_text;
using testing_text::without_layout;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr const char* kRed = R"({"r":1.0,"g":0.0,"b":0.0,"a":1.0})";

Shared<Path> line() {
  Path p;
  p.move_to({0, 0});
  p.line_to({1, 0});
  return make_shared_record<Path>(std::move(p));
}

std::string shape_text(const Shape& s) {
  return compact_text([&](DocJsonWriter& w) { write_shape(w, s); });
}

std::string paint_text(const Paint& p) {
  return compact_text([&](DocJsonWriter& w) { write_paint(w, p); });
}

std::string stroke_text(const Stroke& s) {
  return compact_text([&](DocJsonWriter& w) { write_stroke(w, s); });
}

TEST(ShapeWriter, PathFillStrokeAndFillRuleAreAlwaysWritten) {
  Shape s;
  s.path = line();
  EXPECT_EQ(shape_text(s),
            R"({"path":"M0 0L1 0","fill":null,"stroke":null,"fill_rule":"NonZero"})");
  s.fill_rule = FillRule::EvenOdd;
  s.merge = true;
  s.fill = SolidPaint{{1, 0, 0, 1}};
  EXPECT_EQ(shape_text(s), std::string(R"({"path":"M0 0L1 0","fill":{"Solid":)") + kRed +
                               R"(},"stroke":null,"fill_rule":"EvenOdd","merge":true})");
}

TEST(ShapeWriter, PaintsLeaveOutTheirDefaults) {
  const GradientStop red{0.25f, {1, 0, 0, 1}};
  const std::string red_stop = std::string(R"({"offset":0.25,"color":)") + kRed + "}";
  Affine nearly;
  nearly.m[5] = 0.000001f;
  Affine signed_zero;
  signed_zero.m[1] = -0.0f;
  signed_zero.m[4] = -0.0f;
  Affine broken;
  broken.m[2] = kNan;
  struct Case {
    Paint paint;
    std::string text;
  };
  const Case cases[] = {
      {LinearGradient{{0, 0}, {10, 0}, {}, Spread::pad, false},
       R"({"Linear":{"start":{"x":0.0,"y":0.0},"end":{"x":10.0,"y":0.0},"stops":[]}})"},
      {LinearGradient{{0, 0}, {10, 0}, {red}, Spread::reflect, true},
       R"({"Linear":{"start":{"x":0.0,"y":0.0},"end":{"x":10.0,"y":0.0},"stops":[)" + red_stop +
           R"(],"spread":"reflect","linear_rgb":true}})"},
      {RadialGradient{{1, 2}, 3, 0, {red}, Spread::pad, false, {}},
       R"({"Radial":{"center":{"x":1.0,"y":2.0},"radius":3.0,"stops":[)" + red_stop + "]}}"},
      // -0 equals 0: no focal, and a matrix holding -0 is the identity.
      {RadialGradient{{1, 2}, 3, -0.0f, {}, Spread::repeat, false, signed_zero},
       R"({"Radial":{"center":{"x":1.0,"y":2.0},"radius":3.0,"stops":[],"spread":"repeat"}})"},
      // NaN equals nothing: written, as 0.0.
      {RadialGradient{{0, 0}, 1, kNan, {}, Spread::pad, false, broken},
       R"({"Radial":{"center":{"x":0.0,"y":0.0},"radius":1.0,"stops":[],"focal":0.0,)"
       R"("matrix":{"m":[1.0,0.0,0.0,1.0,0.0,0.0]}}})"},
      {RadialGradient{{0, 0}, 1, 0.5f, {}, Spread::pad, true, nearly},
       R"({"Radial":{"center":{"x":0.0,"y":0.0},"radius":1.0,"stops":[],"linear_rgb":true,)"
       R"("focal":0.5,"matrix":{"m":[1.0,0.0,0.0,1.0,0.0,0.000001]}}})"},
      {BitmapFill{7, false, {}}, R"({"Bitmap":{"bitmap":7,"repeat":false}})"},
      {BitmapFill{18446744073709551615u, true, Affine::translate(2, 3)},
       R"({"Bitmap":{"bitmap":18446744073709551615,"repeat":true,)"
       R"("matrix":{"m":[1.0,0.0,0.0,1.0,2.0,3.0]}}})"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(paint_text(c.paint), c.text);
}

Stroke red_stroke(float width) {
  Stroke s;
  s.color = {1, 0, 0, 1};
  s.width = width;
  return s;
}

TEST(ShapeWriter, TheDefaultStrokeStyleIsLeftOut) {
  const std::string head = std::string(R"({"color":)") + kRed + R"(,"width":2.0)";
  Stroke plain = red_stroke(2);
  EXPECT_EQ(stroke_text(plain), head + "}");

  struct Case {
    StrokeStyle style;
    std::string style_text;
  };
  const Case cases[] = {
      {{LineCap::round, LineJoin::round, 4, SolidDash{}},
       R"({"cap":"round","join":"round","miter_limit":4.0})"},
      {{LineCap::butt, LineJoin::round, 3, SolidDash{}},
       R"({"cap":"butt","join":"round","miter_limit":3.0})"},
      {{LineCap::round, LineJoin::bevel, 3, SolidDash{}},
       R"({"cap":"round","join":"bevel","miter_limit":3.0})"},
      {{LineCap::round, LineJoin::round, kNan, SolidDash{}},
       R"({"cap":"round","join":"round","miter_limit":0.0})"},
      {{LineCap::square, LineJoin::miter, 3, DottedDash{6}},
       R"({"cap":"square","join":"miter","miter_limit":3.0,"dash":{"kind":"dotted","spacing":6.0}})"},
      {{LineCap::round, LineJoin::round, 3,
        DashedDash{1.5f, make_shared_record<std::vector<float>>(std::vector<float>{})}},
       R"({"cap":"round","join":"round","miter_limit":3.0,)"
       R"("dash":{"kind":"dashed","lengths":[],"offset":1.5}})"},
  };
  for (const Case& c : cases) {
    Stroke s = red_stroke(2);
    s.style = c.style;
    EXPECT_EQ(stroke_text(s), head + R"(,"style":)" + c.style_text + "}");
  }
}

TEST(ShapeWriter, AStrokeReadBackIsWrittenTheSame) {
  Stroke profiled = red_stroke(3);
  profiled.profile = make_shared_record<std::vector<WidthPoint>>(
      std::vector<WidthPoint>{{0, 0.5f, 2}, {1, 1.5f, 0.25f}});
  profiled.style = {
      LineCap::butt, LineJoin::miter, 10,
      DashedDash{1, make_shared_record<std::vector<float>>(std::vector<float>{4, 2})}};
  for (const Stroke& s : {red_stroke(1), profiled}) {
    const std::string text = stroke_text(s);
    const auto read = read_text(text, doc_read_stroke);
    ASSERT_TRUE(read && *read) << text;
    EXPECT_EQ(stroke_text(**read), text);
  }
  EXPECT_NE(
      stroke_text(profiled).find(
          R"("profile":[{"t":0.0,"left":0.5,"right":2.0},{"t":1.0,"left":1.5,"right":0.25}])"),
      std::string::npos);
}

TEST(ShapeWriter, AWarpWritesPinsOnlyWhenItHasThem) {
  Warp warp;
  warp.rest = line();
  warp.resolution = 12;
  warp.outline_hash = 1234567890123u;
  warp.shown = true;  // editing state: not part of the file
  const std::string bare = compact_text([&](DocJsonWriter& w) { write_warp(w, warp); });
  EXPECT_EQ(bare, R"({"rest":"M0 0L1 0","resolution":12,"shown":1234567890123})");
  warp.pins = {{3, {1, 2}, {3, 4}}, {9, {0, 0}, {0, 0}}};
  const std::string pinned = compact_text([&](DocJsonWriter& w) { write_warp(w, warp); });
  EXPECT_EQ(pinned, R"({"rest":"M0 0L1 0","resolution":12,"pins":[)"
                    R"({"id":3,"rest":{"x":1.0,"y":2.0},"at":{"x":3.0,"y":4.0}},)"
                    R"({"id":9,"rest":{"x":0.0,"y":0.0},"at":{"x":0.0,"y":0.0}}],)"
                    R"("shown":1234567890123})");
  const auto read = read_text(pinned, doc_read_warp);
  ASSERT_TRUE(read && *read);
  EXPECT_EQ(compact_text([&](DocJsonWriter& w) { write_warp(w, **read); }), pinned);
}

TEST(ShapeWriter, PrettyWithoutItsLayoutIsTheCompactText) {
  Shape s;
  s.path = line();
  s.fill = RadialGradient{
      {1, 2}, 3, 0.25f, {{0, {1, 1, 1, 1}}}, Spread::reflect, true, Affine::translate(1, 1)};
  s.stroke = red_stroke(2);
  s.stroke->style.cap = LineCap::square;
  auto warp = Shared<Warp>::make();
  warp.make_mut().rest = line();
  warp.make_mut().pins = {{1, {0, 0}, {1, 1}}};
  s.warp = warp;
  const std::string pretty = pretty_text([&](DocJsonWriter& w) { write_shape(w, s); });
  EXPECT_TRUE(
      pretty.starts_with("{\n  \"path\": \"M0 0L1 0\",\n  \"fill\": {\n    \"Radial\": {\n"))
      << pretty;
  EXPECT_EQ(without_layout(pretty), shape_text(s));
}

}  // namespace
}  // namespace kestrova
