#include "engine/format/text_block_reader.hpp"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "engine/format/buffered_value.hpp"
#include "engine/format/field_reader.hpp"
#include "engine/format/filter_reader.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/path_refs.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/format/text_field_reader.hpp"

namespace kestrova {
namespace {

constexpr RecordSpec<TextBlock, 25> kTextBlockSpec{
    "struct TextBlock",
    {{
        field<&TextBlock::text>("text", kRequired),
        field<&TextBlock::font>("font", kRequired),
        field<&TextBlock::size>("size", kRequired),
        field<&TextBlock::bold>("bold"),
        field<&TextBlock::italic>("italic"),
        field<&TextBlock::color>("color", kRequired),
        field<&TextBlock::align, unit_enum<kTextAlignNames>>("align"),
        field<&TextBlock::letter_spacing>("letter_spacing"),
        field<&TextBlock::line_spacing>("line_spacing"),
        field<&TextBlock::width>("width"),
        field<&TextBlock::outline, resolve_path_ref>("outline", kRequired),
        field<&TextBlock::box_width>("box_width", kRequired),
        field<&TextBlock::box_height>("box_height", kRequired),
        field<&TextBlock::field, doc_read_text_field>("field"),
        field<&TextBlock::on_path, doc_read_text_path>("on_path"),
        field<&TextBlock::filters, doc_read_filter_entries>("filters"),
        field<&TextBlock::shift, unit_enum<kTextShiftNames>>("shift"),
        field<&TextBlock::underline>("underline"),
        field<&TextBlock::url>("url"),
        field<&TextBlock::indent>("indent"),
        field<&TextBlock::left_margin>("left_margin"),
        field<&TextBlock::right_margin>("right_margin"),
        field<&TextBlock::runs, doc_read_text_runs>("runs"),
        field<&TextBlock::paragraphs, doc_read_paragraph_styles>("paragraphs"),
        field<&TextBlock::fills, doc_read_text_fills>("fills"),
    }},
};

// A run's character style, read from its held keys; keys outside it are
// passed over.
constexpr RecordSpec<TextRun, 9> kCharStyleSpec{
    "struct TextRun",
    {{
        field<&TextRun::font>("font", kRequired),
        field<&TextRun::size>("size", kRequired),
        field<&TextRun::b>("bold"),
        field<&TextRun::i>("italic"),
        field<&TextRun::color>("color", kRequired),
        field<&TextRun::letter_spacing>("letter_spacing"),
        field<&TextRun::shift, unit_enum<kTextShiftNames>>("shift"),
        field<&TextRun::u>("underline"),
        field<&TextRun::url>("url"),
    }},
};

constexpr RecordSpec<ParagraphStyle, 5> kParagraphSpec{
    "struct ParagraphStyle",
    {{
        field<&ParagraphStyle::align, unit_enum<kTextAlignNames>>("align"),
        field<&ParagraphStyle::indent>("indent"),
        field<&ParagraphStyle::left_margin>("left_margin"),
        field<&ParagraphStyle::right_margin>("right_margin"),
        field<&ParagraphStyle::line_spacing>("line_spacing"),
    }},
};

constexpr RecordSpec<TextFill, 3> kTextFillSpec{
    "struct TextFill",
    {{
        field<&TextFill::color>("color", kRequired),
        field<&TextFill::url>("url"),
        field<&TextFill::cmds>("cmds", kRequired),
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
  return read_record_list<kParagraphSpec>(c);
}

std::vector<TextFill> doc_read_text_fills(Cursor& c) {
  return read_record_list<kTextFillSpec>(c);
}

}  // namespace kestrova
