#include "engine/format/text_block_writer.hpp"

#include <array>
#include <string_view>

#include "doc/text_block.hpp"
#include "engine/format/action_writer.hpp"
#include "engine/format/doc_json_writer.hpp"
#include "engine/format/filter_writer.hpp"
#include "engine/format/name_lists.hpp"

namespace kestrova {
namespace {

void write_color(DocJsonWriter& w, std::string_view name, const Rgba& c) {
  w.key(name);
  write_rgba(w, c);
}

// Left out when normal, the reader's default.
void write_shift(DocJsonWriter& w, TextShift shift) {
  if (shift != TextShift::normal) w.field_name("shift", kTextShiftNames, shift);
}

void write_run(DocJsonWriter& w, const TextRun& run) {
  w.begin_object();
  w.field_u64("chars", run.chars);
  w.field_string("font", run.font);
  w.field_f32("size", run.size);
  w.field_bool_unless("bold", run.b, false);
  w.field_bool_unless("italic", run.i, false);
  write_color(w, "color", run.color);
  w.field_f32_unless("letter_spacing", run.letter_spacing, 0);
  write_shift(w, run.shift);
  w.field_bool_unless("underline", run.u, false);
  w.field_string_unless_empty("url", run.url);
  w.end_object();
}

void write_paragraph(DocJsonWriter& w, const ParagraphStyle& p) {
  w.begin_object();
  w.field_name("align", kTextAlignNames, p.align);
  w.field_f32_unless("indent", p.indent, 0);
  w.field_f32_unless("left_margin", p.left_margin, 0);
  w.field_f32_unless("right_margin", p.right_margin, 0);
  w.field_f32_unless("line_spacing", p.line_spacing, 0);
  w.end_object();
}

void write_fill(DocJsonWriter& w, const TextFill& f) {
  w.begin_object();
  write_color(w, "color", f.color);
  w.field_string_unless_empty("url", f.url);
  w.field_u64("cmds", f.cmds);
  w.end_object();
}

template <class T, class F>
void write_list_unless_empty(DocJsonWriter& w, std::string_view name, const std::vector<T>& list,
                             F write_one) {
  if (list.empty()) return;
  w.key(name);
  w.begin_array();
  for (const T& item : list)
    write_one(w, item);
  w.end_array();
}

}  // namespace

void write_text_field(DocJsonWriter& w, const TextField& field) {
  w.begin_object();
  w.field_name("kind", kTextFieldKindNames, field.kind);
  w.field_name("lines", kTextFieldLinesNames, field.lines);
  w.field_bool("selectable", field.selectable);
  w.field_bool("border", field.border);
  write_color(w, "border_color", field.border_color);
  w.field_bool("background", field.background);
  write_color(w, "background_color", field.background_color);
  w.field_u64("max_chars", field.max_chars);
  w.field_string_unless_empty("variable", field.variable);
  if (!field.on_change.empty()) {
    w.key("on_change");
    write_actions(w, field.on_change);
  }
  w.field_string_unless_empty("embed", field.embed);
  w.end_object();
}

void write_text_path(DocJsonWriter& w, const TextPath& on_path) {
  w.begin_object();
  w.key("path");
  if (on_path.path) {
    w.path_text(*on_path.path);
  } else {
    w.string("");
  }
  w.field_f32("offset", on_path.offset);
  w.field_bool_unless("flip", on_path.flip, false);
  w.end_object();
}

void write_text_block(DocJsonWriter& w, const TextBlock& block) {
  w.begin_object();
  w.field_string("text", block.text);
  w.field_string("font", block.font);
  w.field_f32("size", block.size);
  w.field_bool("bold", block.bold);
  w.field_bool("italic", block.italic);
  write_color(w, "color", block.color);
  w.field_name("align", kTextAlignNames, block.align);
  w.field_f32("letter_spacing", block.letter_spacing);
  w.field_f32("line_spacing", block.line_spacing);
  // The one key of these records written as null.
  w.key("width");
  if (block.width) {
    w.f32(*block.width);
  } else {
    w.null_value();
  }
  w.key("outline");
  w.path_ref(block.outline);
  w.field_f32("box_width", block.box_width);
  w.field_f32("box_height", block.box_height);
  if (block.field) {
    w.key("field");
    write_text_field(w, *block.field);
  }
  if (block.on_path) {
    w.key("on_path");
    write_text_path(w, *block.on_path);
  }
  if (!block.filters.empty()) {
    w.key("filters");
    write_filters(w, block.filters);
  }
  write_shift(w, block.shift);
  w.field_bool_unless("underline", block.underline, false);
  w.field_string_unless_empty("url", block.url);
  w.field_f32_unless("indent", block.indent, 0);
  w.field_f32_unless("left_margin", block.left_margin, 0);
  w.field_f32_unless("right_margin", block.right_margin, 0);
  write_list_unless_empty(w, "runs", block.runs, write_run);
  write_list_unless_empty(w, "paragraphs", block.paragraphs, write_paragraph);
  write_list_unless_empty(w, "fills", block.fills, write_fill);
  w.end_object();
}

}  // namespace kestrova
