#include "engine/format/text_block_reader.hpp"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "engine/format/buffered_value.hpp"
#include "engine/format/filter_reader.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/path_refs.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/format/text_field_reader.hpp"
#include "engine/format/value_readers.hpp"

namespace kestrova {
namespace {

template <class T, float T::*M>
void f32_at(Cursor& c, T& r) {
  r.*M = doc_json_read_f32(c);
}
template <class T, bool T::*M>
void bool_at(Cursor& c, T& r) {
  r.*M = doc_json_read_bool(c);
}
template <class T, std::string T::*M>
void string_at(Cursor& c, T& r) {
  r.*M = doc_json_read_string(c);
}

constexpr RecordSpec<TextBlock, 25> kTextBlockSpec{
    "struct TextBlock",
    {{
        {"text", true, string_at<TextBlock, &TextBlock::text>},
        {"font", true, string_at<TextBlock, &TextBlock::font>},
        {"size", true, f32_at<TextBlock, &TextBlock::size>},
        {"bold", false, bool_at<TextBlock, &TextBlock::bold>},
        {"italic", false, bool_at<TextBlock, &TextBlock::italic>},
        {"color", true, [](Cursor& c, TextBlock& t) { t.color = doc_read_rgba(c); }},
        {"align", false, [](Cursor& c, TextBlock& t) { t.align = doc_read_text_align(c); }},
        {"letter_spacing", false, f32_at<TextBlock, &TextBlock::letter_spacing>},
        {"line_spacing", false, f32_at<TextBlock, &TextBlock::line_spacing>},
        {"width", false, [](Cursor& c, TextBlock& t) { t.width = doc_json_read_opt_f32(c); }},
        {"outline", true, [](Cursor& c, TextBlock& t) { t.outline = resolve_path_ref(c); }},
        {"box_width", true, f32_at<TextBlock, &TextBlock::box_width>},
        {"box_height", true, f32_at<TextBlock, &TextBlock::box_height>},
        {"field", false, [](Cursor& c, TextBlock& t) { t.field = doc_read_text_field(c); }},
        {"on_path", false, [](Cursor& c, TextBlock& t) { t.on_path = doc_read_text_path(c); }},
        {"filters", false, [](Cursor& c, TextBlock& t) { t.filters = doc_read_filter_entries(c); }},
        {"shift", false, [](Cursor& c, TextBlock& t) { t.shift = doc_read_text_shift(c); }},
        {"underline", false, bool_at<TextBlock, &TextBlock::underline>},
        {"url", false, string_at<TextBlock, &TextBlock::url>},
        {"indent", false, f32_at<TextBlock, &TextBlock::indent>},
        {"left_margin", false, f32_at<TextBlock, &TextBlock::left_margin>},
        {"right_margin", false, f32_at<TextBlock, &TextBlock::right_margin>},
        {"runs", false, [](Cursor& c, TextBlock& t) { t.runs = doc_read_text_runs(c); }},
        {"paragraphs", false,
         [](Cursor& c, TextBlock& t) { t.paragraphs = doc_read_paragraph_styles(c); }},
        {"fills", false, [](Cursor& c, TextBlock& t) { t.fills = doc_read_text_fills(c); }},
    }},
};

// A run's character style, read from its held keys; keys outside it are
// passed over.
constexpr RecordSpec<TextRun, 9> kCharStyleSpec{
    "struct TextRun",
    {{
        {"font", true, string_at<TextRun, &TextRun::font>},
        {"size", true, f32_at<TextRun, &TextRun::size>},
        {"bold", false, bool_at<TextRun, &TextRun::b>},
        {"italic", false, bool_at<TextRun, &TextRun::i>},
        {"color", true, [](Cursor& c, TextRun& r) { r.color = doc_read_rgba(c); }},
        {"letter_spacing", false, f32_at<TextRun, &TextRun::letter_spacing>},
        {"shift", false, [](Cursor& c, TextRun& r) { r.shift = doc_read_text_shift(c); }},
        {"underline", false, bool_at<TextRun, &TextRun::u>},
        {"url", false, string_at<TextRun, &TextRun::url>},
    }},
};

constexpr RecordSpec<ParagraphStyle, 5> kParagraphSpec{
    "struct ParagraphStyle",
    {{
        {"align", false, [](Cursor& c, ParagraphStyle& p) { p.align = doc_read_text_align(c); }},
        {"indent", false, f32_at<ParagraphStyle, &ParagraphStyle::indent>},
        {"left_margin", false, f32_at<ParagraphStyle, &ParagraphStyle::left_margin>},
        {"right_margin", false, f32_at<ParagraphStyle, &ParagraphStyle::right_margin>},
        {"line_spacing", false, f32_at<ParagraphStyle, &ParagraphStyle::line_spacing>},
    }},
};

constexpr RecordSpec<TextFill, 3> kTextFillSpec{
    "struct TextFill",
    {{
        {"color", true, [](Cursor& c, TextFill& f) { f.color = doc_read_rgba(c); }},
        {"url", false, string_at<TextFill, &TextFill::url>},
        {"cmds", true, [](Cursor& c, TextFill& f) { f.cmds = doc_json_read_u32(c); }},
    }},
};

TextRun read_run(Cursor& c, Content& held) {
  if (c.peek_kind() != ValueKind::object) c.fail_invalid_type("struct TextRun");
  c.open_record("struct TextRun");
  held.map.clear();
  TextRun run;
  bool seen_chars = false;
  std::string_view key;
  while (c.next_key(key)) {
    if (same_key(key, "chars")) {
      if (seen_chars) c.fail_at_key(duplicate_field("chars"));
      seen_chars = true;
      c.enter_value();
      run.chars = doc_json_read_u32(c);
      continue;
    }
    ContentEntry entry{std::string(key), {}};
    c.enter_value();
    entry.value = doc_json_read_content(c);
    held.map.push_back(std::move(entry));
  }
  if (!seen_chars) c.fail(missing_field("chars"));
  try {
    Cursor style(held);
    read_record<kCharStyleSpec>(style, run);
  } catch (FormatError& e) {
    // Found after the whole run was read: placed at its end.
    c.fail(std::move(e.message));
  }
  return run;
}

}  // namespace

Shared<TextBlock> doc_read_text_block(Cursor& c) {
  Shared<TextBlock> block = Shared<TextBlock>::make_default();
  read_record<kTextBlockSpec>(c, block.make_mut());
  return block;
}

std::vector<TextRun> doc_read_text_runs(Cursor& c) {
  std::vector<TextRun> runs;
  Content held;
  held.kind = Content::Kind::map;
  read_list(c, [&](Cursor& c2) { runs.push_back(read_run(c2, held)); });
  return runs;
}

std::vector<ParagraphStyle> doc_read_paragraph_styles(Cursor& c) {
  return read_record_list<kParagraphSpec, ParagraphStyle>(c);
}

std::vector<TextFill> doc_read_text_fills(Cursor& c) {
  return read_record_list<kTextFillSpec, TextFill>(c);
}

TextShift doc_read_text_shift(Cursor& c) {
  return static_cast<TextShift>(doc_read_unit_variant(c, kTextShiftNames));
}

TextAlign doc_read_text_align(Cursor& c) {
  return static_cast<TextAlign>(doc_read_unit_variant(c, kTextAlignNames));
}

}  // namespace kestrova
