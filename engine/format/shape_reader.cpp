#include "engine/format/shape_reader.hpp"

#include "engine/format/element_reader.hpp"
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
        {"path", true, [](Cursor& c, Shape& s) { s.path = resolve_path_ref(c); }},
        {"fill", false, [](Cursor& c, Shape& s) { s.fill = doc_read_opt_paint(c); }},
        {"stroke", false, [](Cursor& c, Shape& s) { s.stroke = doc_read_stroke(c); }},
        {"fill_rule", false, [](Cursor& c, Shape& s) { s.fill_rule = doc_read_fill_rule(c); }},
        {"merge", false, [](Cursor& c, Shape& s) { s.merge = doc_json_read_bool(c); }},
        {"warp", false, [](Cursor& c, Shape& s) { s.warp = doc_read_warp(c); }},
    }},
};

}  // namespace

void doc_read_shape(Cursor& c, Shape& out) {
  read_record<kShapeSpec>(c, out);
}

}  // namespace kestrova
