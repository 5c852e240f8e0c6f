#include "engine/format/text_field_reader.hpp"

#include <array>
#include <string_view>

#include "engine/format/layer_reader.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/path_refs.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/format/script_reader.hpp"
#include "engine/format/value_readers.hpp"

namespace kestrova {
namespace {

constexpr RecordSpec<Linkage, 2> kLinkageSpec{
    "struct Linkage",
    {{
        {"class", true, [](Cursor& c, Linkage& l) { l.class_name = doc_json_read_string(c); }},
        {"base", false, [](Cursor& c, Linkage& l) { l.base = doc_json_read_string(c); }},
    }},
};

constexpr RecordSpec<ScaleGrid, 4> kScaleGridSpec{
    "struct ScaleGrid",
    {{
        {"left", true, [](Cursor& c, ScaleGrid& g) { g.left = doc_json_read_f32(c); }},
        {"right", true, [](Cursor& c, ScaleGrid& g) { g.right = doc_json_read_f32(c); }},
        {"top", true, [](Cursor& c, ScaleGrid& g) { g.top = doc_json_read_f32(c); }},
        {"bottom", true, [](Cursor& c, ScaleGrid& g) { g.bottom = doc_json_read_f32(c); }},
    }},
};

constexpr RecordSpec<TextPath, 3> kTextPathSpec{
    "struct TextPath",
    {{
        {"path", true,
         [](Cursor& c, TextPath& p) { p.path = Shared<Path>::make(doc_read_repr(c)); }},
        {"offset", false, [](Cursor& c, TextPath& p) { p.offset = doc_json_read_f32(c); }},
        {"flip", false, [](Cursor& c, TextPath& p) { p.flip = doc_json_read_bool(c); }},
    }},
};

// The stored defaults: single-line, selectable, no border or background,
// black border and white background colours, no limit, nothing kept.
constexpr RecordSpec<TextField, 11> kTextFieldSpec{
    "struct TextField",
    {{
        {"kind", true, [](Cursor& c, TextField& f) { f.kind = doc_read_text_field_kind(c); }},
        {"lines", false, [](Cursor& c, TextField& f) { f.lines = doc_read_text_field_lines(c); }},
        {"selectable", false,
         [](Cursor& c, TextField& f) { f.selectable = doc_json_read_bool(c); }},
        {"border", false, [](Cursor& c, TextField& f) { f.border = doc_json_read_bool(c); }},
        {"border_color", false, [](Cursor& c, TextField& f) { f.border_color = doc_read_rgba(c); }},
        {"background", false,
         [](Cursor& c, TextField& f) { f.background = doc_json_read_bool(c); }},
        {"background_color", false,
         [](Cursor& c, TextField& f) { f.background_color = doc_read_rgba(c); }},
        {"max_chars", false, [](Cursor& c, TextField& f) { f.max_chars = doc_json_read_u32(c); }},
        {"variable", false, [](Cursor& c, TextField& f) { f.variable = doc_json_read_string(c); }},
        {"on_change", false, [](Cursor& c, TextField& f) { f.on_change = doc_read_action(c); }},
        {"embed", false, [](Cursor& c, TextField& f) { f.embed = doc_json_read_string(c); }},
    }},
};

}  // namespace

std::optional<Linkage> doc_read_linkage(Cursor& c) {
  if (c.take_null()) return std::nullopt;
  Linkage l;
  read_record<kLinkageSpec>(c, l);
  return l;
}

std::optional<ScaleGrid> doc_read_scale_grid(Cursor& c) {
  if (c.take_null()) return std::nullopt;
  ScaleGrid g;
  read_record<kScaleGridSpec>(c, g);
  return g;
}

std::optional<TextPath> doc_read_text_path(Cursor& c) {
  if (c.take_null()) return std::nullopt;
  TextPath p;
  read_record<kTextPathSpec>(c, p);
  return p;
}

std::optional<TextField> doc_read_text_field(Cursor& c) {
  if (c.take_null()) return std::nullopt;
  TextField f;
  read_record<kTextFieldSpec>(c, f);
  return f;
}

std::optional<Timeline> doc_read_opt_timeline(Cursor& c) {
  if (c.take_null()) return std::nullopt;
  return doc_read_timeline(c);
}

std::optional<std::string> doc_read_opt_path_string(Cursor& c) {
  if (c.take_null()) return std::nullopt;
  if (c.peek_kind() != ValueKind::string) c.fail_invalid_type("path string");
  return std::string(c.take_string());
}

TextFieldKind doc_read_text_field_kind(Cursor& c) {
  return static_cast<TextFieldKind>(doc_read_unit_variant(c, kTextFieldKindNames));
}

TextFieldLines doc_read_text_field_lines(Cursor& c) {
  return static_cast<TextFieldLines>(doc_read_unit_variant(c, kTextFieldLinesNames));
}

}  // namespace kestrova
