#include "engine/format/text_field_reader.hpp"

#include <array>
#include <string_view>

#include "engine/format/field_reader.hpp"
#include "engine/format/layer_reader.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/path_refs.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/format/script_reader.hpp"

namespace kestrova {
namespace {

constexpr RecordSpec<Linkage, 2> kLinkageSpec{
    "struct Linkage",
    {{
        field<&Linkage::class_name>("class", kRequired),
        field<&Linkage::base>("base"),
    }},
};

constexpr RecordSpec<ScaleGrid, 4> kScaleGridSpec{
    "struct ScaleGrid",
    {{
        field<&ScaleGrid::left>("left", kRequired),
        field<&ScaleGrid::right>("right", kRequired),
        field<&ScaleGrid::top>("top", kRequired),
        field<&ScaleGrid::bottom>("bottom", kRequired),
    }},
};

constexpr RecordSpec<TextPath, 3> kTextPathSpec{
    "struct TextPath",
    {{
        field<&TextPath::path, doc_read_repr>("path", kRequired),
        field<&TextPath::offset>("offset"),
        field<&TextPath::flip>("flip"),
    }},
};

// The stored defaults: single-line, selectable, no border or background,
// black border and white background colours, no limit, nothing kept.
constexpr RecordSpec<TextField, 11> kTextFieldSpec{
    "struct TextField",
    {{
        field<&TextField::kind, unit_enum<kTextFieldKindNames>>("kind", kRequired),
        field<&TextField::lines, unit_enum<kTextFieldLinesNames>>("lines"),
        field<&TextField::selectable>("selectable"),
        field<&TextField::border>("border"),
        field<&TextField::border_color>("border_color"),
        field<&TextField::background>("background"),
        field<&TextField::background_color>("background_color"),
        field<&TextField::max_chars>("max_chars"),
        field<&TextField::variable>("variable"),
        field<&TextField::on_change, doc_read_action>("on_change"),
        field<&TextField::embed>("embed"),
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

}  // namespace kestrova
