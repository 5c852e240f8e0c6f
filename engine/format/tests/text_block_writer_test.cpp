#include "engine/format/text_block_writer.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "doc/document.hpp"
#include "engine/format/path_table.hpp"
#include "engine/format/tests/writer_text.hpp"

namespace kestrova {
namespace {

using testing_text::compact_text;
using testing_text::pretty_text;
using testing_text::without_layout;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

Shared<Path> line() {
  Path p;
  p.move_to({0, 0});
  p.line_to({5, 0});
  return make_shared_record<Path>(std::move(p));
}

TextBlock plain_block() {
  TextBlock b;
  b.text = "Hi";
  b.font = "Sans";
  b.outline = line();
  b.box_width = 40;
  b.box_height = 12.5f;
  return b;
}

std::string block_text(const TextBlock& b) {
  return compact_text([&](DocJsonWriter& w) { write_text_block(w, b); });
}

constexpr const char* kPlainHead =
    R"({"text":"Hi","font":"Sans","size":32.0,"bold":false,"italic":false,)"
    R"("color":{"r":0.0,"g":0.0,"b":0.0,"a":1.0},"align":"left","letter_spacing":0.0,)"
    R"("line_spacing":0.0,)";

TEST(TextBlockWriter, ADefaultBlockHasTheThirteenAlwaysWrittenKeys) {
  EXPECT_EQ(block_text(plain_block()),
            std::string(kPlainHead) +
                R"("width":null,"outline":"M0 0L5 0","box_width":40.0,"box_height":12.5})");
  TextBlock wrapped = plain_block();
  wrapped.width = 120;
  wrapped.size = kNan;
  wrapped.align = TextAlign::center;
  const std::string text = block_text(wrapped);
  EXPECT_NE(text.find(R"("size":0.0,)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("align":"center",)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("width":120.0,"outline")"), std::string::npos) << text;
}

TEST(TextBlockWriter, OptionalKeysFollowInTheirOrder) {
  TextBlock b = plain_block();
  TextField field;
  field.kind = TextFieldKind::input;
  field.lines = TextFieldLines::password;
  field.max_chars = 8;
  field.on_change = {TraceAction{"typed"}};
  b.field = field;
  b.on_path = TextPath{line(), 3, true};
  b.filters = {{BlurFilter{}, true}};
  b.shift = TextShift::superscript;
  b.underline = true;
  b.url = "https://example.org";
  b.indent = -4;
  b.right_margin = kNan;
  b.runs = {
      TextRun{2, "Serif", 10, true, false, {0, 0, 1, 1}, -0.0f, TextShift::normal, false, ""},
      TextRun{1, "Mono", 9, false, true, {0, 0, 0, 1}, 1.5f, TextShift::subscript, true, "u"}};
  b.paragraphs = {ParagraphStyle{}, ParagraphStyle{TextAlign::right, 0, 2, 0, -0.0f}};
  b.fills = {TextFill{{1, 0, 0, 1}, "", 4}, TextFill{{0, 1, 0, 1}, "v", 0}};
  const std::string expected =
      std::string(kPlainHead) +
      R"("width":null,"outline":"M0 0L5 0","box_width":40.0,"box_height":12.5,)"
      R"("field":{"kind":"input","lines":"password","selectable":true,"border":false,)"
      R"("border_color":{"r":0.0,"g":0.0,"b":0.0,"a":1.0},"background":false,)"
      R"("background_color":{"r":1.0,"g":1.0,"b":1.0,"a":1.0},"max_chars":8,)"
      R"("on_change":[{"op":"trace","message":"typed"}]},)"
      R"("on_path":{"path":"M0 0L5 0","offset":3.0,"flip":true},)"
      R"("filters":[{"type":"blur","blur_x":5.0,"blur_y":5.0,"quality":1}],)"
      R"("shift":"superscript","underline":true,"url":"https://example.org",)"
      R"("indent":-4.0,"right_margin":0.0,)"
      R"("runs":[{"chars":2,"font":"Serif","size":10.0,"bold":true,)"
      R"("color":{"r":0.0,"g":0.0,"b":1.0,"a":1.0}},)"
      R"({"chars":1,"font":"Mono","size":9.0,"italic":true,)"
      R"("color":{"r":0.0,"g":0.0,"b":0.0,"a":1.0},"letter_spacing":1.5,"shift":"subscript",)"
      R"("underline":true,"url":"u"}],)"
      R"("paragraphs":[{"align":"left"},{"align":"right","left_margin":2.0}],)"
      R"("fills":[{"color":{"r":1.0,"g":0.0,"b":0.0,"a":1.0},"cmds":4},)"
      R"({"color":{"r":0.0,"g":1.0,"b":0.0,"a":1.0},"url":"v","cmds":0}]})";
  EXPECT_EQ(block_text(b), expected);
  EXPECT_EQ(without_layout(pretty_text([&](DocJsonWriter& w) { write_text_block(w, b); })),
            expected);
}

TEST(TextBlockWriter, TheOutlineGoesThroughThePathTableButATextPathNever) {
  Document doc = new_document();
  TextBlock b = plain_block();
  b.on_path = TextPath{line(), 0, false};
  Element e;
  e.id = 5;
  e.kind = make_shared_record<TextBlock>(b);
  Layer& layer = layer_make_mut(scene_make_mut(doc.scenes[0]).timeline.layers[0]);
  keyframe_make_mut(layer.keyframes[0]).elements = {make_shared_record<Element>(std::move(e))};
  PathTableWriteScope scope(doc);
  ASSERT_EQ(scope.seal().size(), 1u);
  const std::string text = block_text(b);
  EXPECT_NE(text.find(R"("outline":0,)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("on_path":{"path":"M0 0L5 0","offset":0.0})"), std::string::npos) << text;
}

}  // namespace
}  // namespace kestrova
