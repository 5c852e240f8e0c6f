#include "engine/format/shape_reader.hpp"

#include "engine/format/element_reader.hpp"
#include "engine/format/field_reader.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/paint_reader.hpp"
#include "engine/format/path_refs.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/format/rig_reader.hpp"
#include "engine/format/stroke_reader.hpp"

namespace kestrova {
namespace {

constexpr RecordSpec<Shape, 6> kShapeSpec{
    "struct Shape",
    {{
        field<&Shape::path, resolve_path_ref>("path", kRequired),
        field<&Shape::fill, doc_read_opt_paint>("fill"),
        field<&Shape::stroke, doc_read_stroke>("stroke"),
        field<&Shape::fill_rule, unit_enum<kFillRuleNames>>("fill_rule"),
        field<&Shape::merge>("merge"),
        field<&Shape::warp, doc_read_warp>("warp"),
    }},
};

}  // namespace

void doc_read_shape(Cursor& c, Shape& out) {
  read_record<kShapeSpec>(c, out);
}

}  // namespace kestrova
