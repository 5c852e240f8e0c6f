#include "engine/format/element_reader.hpp"

#include "doc/filter_params.hpp"
#include "engine/format/filter_reader.hpp"
#include "engine/format/layer_reader.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/format/script_reader.hpp"
#include "engine/format/shape_reader.hpp"
#include "engine/format/text_block_reader.hpp"
#include "engine/format/value_readers.hpp"
#include "engine/format/wire.hpp"

namespace kestrova {
namespace {

constexpr RecordSpec<Element, 5> kElementSpec{
    "struct Element",
    {{
        {"id", true, [](Cursor& c, Element& e) { e.id = doc_json_read_u64(c); }},
        {"name", false, [](Cursor& c, Element& e) { e.name = doc_json_read_string(c); }},
        {"transform", false, [](Cursor& c, Element& e) { e.transform = doc_read_affine(c); }},
        {"color", false, [](Cursor& c, Element& e) { e.color = doc_read_wire(c); }},
        {"kind", true, [](Cursor& c, Element& e) { doc_read_element_kind(c, e.kind); }},
    }},
};

constexpr RecordSpec<SymbolInstance, 7> kSymbolInstanceSpec{
    "struct variant ElementKind::Symbol",
    {{
        {"symbol", true, [](Cursor& c, SymbolInstance& s) { s.symbol = doc_json_read_u64(c); }},
        {"loop_mode", false,
         [](Cursor& c, SymbolInstance& s) { s.loop_mode = doc_read_loop_mode(c); }},
        {"first_frame", false,
         [](Cursor& c, SymbolInstance& s) { s.first_frame = doc_json_read_u32(c); }},
        {"blend", false, [](Cursor& c, SymbolInstance& s) { s.blend = doc_read_blend_mode(c); }},
        {"filters", false,
         [](Cursor& c, SymbolInstance& s) { s.filters = doc_read_filter_entries(c); }},
        {"events", false,
         [](Cursor& c, SymbolInstance& s) { s.events = doc_read_event_handlers(c); }},
        {"pivot", false,
         [](Cursor& c, SymbolInstance& s) {
           if (c.take_null()) {
             s.pivot.reset();
           } else {
             s.pivot = doc_read_vec2(c);
           }
         }},
    }},
};

constexpr RecordSpec<Group, 1> kGroupSpec{
    "struct variant ElementKind::Group",
    {{
        {"members", false, [](Cursor& c, Group& g) { g.members = doc_read_timeline(c); }},
    }},
};

constexpr RecordSpec<Wire, 7> kWireSpec{
    "struct Wire",
    {{
        {"alpha", false, [](Cursor& c, Wire& w) { w.alpha = doc_json_read_f32(c); }},
        {"tint", false, [](Cursor& c, Wire& w) { w.tint = doc_read_rgba(c); }},
        {"tint_amount", false, [](Cursor& c, Wire& w) { w.tint_amount = doc_json_read_f32(c); }},
        {"style", false, [](Cursor& c, Wire& w) { w.style = doc_json_read_opt_string(c); }},
        {"brightness", false, [](Cursor& c, Wire& w) { w.brightness = doc_json_read_opt_f32(c); }},
        {"multiply", false, [](Cursor& c, Wire& w) { w.multiply = doc_json_read_opt_f32x4(c); }},
        {"offset", false, [](Cursor& c, Wire& w) { w.offset = doc_json_read_opt_f32x4(c); }},
    }},
};

// A variant that carries data given as a bare name.
[[noreturn]] void refuse_bare_name(Cursor& c, bool newtype) {
  c.fail(newtype ? "invalid type: unit variant, expected newtype variant"
                 : "invalid type: unit variant, expected struct variant");
}

}  // namespace

std::vector<Shared<Element>> doc_read_elements(Cursor& c) {
  return read_shared_list<Element>(
      c, [](Cursor& c2, Element& e) { read_record<kElementSpec>(c2, e); });
}

void doc_read_element_kind(Cursor& c, ElementKind& out) {
  const VariantTag tag = c.open_variant(kElementKindNames);
  switch (static_cast<ElementKindIndex>(tag.index)) {
    case ElementKindIndex::Shape:
      if (!tag.with_value) refuse_bare_name(c, true);
      doc_read_shape(c, out.emplace<Shape>());
      break;
    case ElementKindIndex::Symbol:
      if (!tag.with_value) refuse_bare_name(c, false);
      read_record<kSymbolInstanceSpec>(c, out.emplace<SymbolInstance>());
      break;
    case ElementKindIndex::Text:
      if (!tag.with_value) refuse_bare_name(c, true);
      out.emplace<Shared<TextBlock>>(doc_read_text_block(c));
      break;
    case ElementKindIndex::Camera:
      if (tag.with_value) c.read_unit();
      out.emplace<Camera>();
      break;
    case ElementKindIndex::Group:
      if (!tag.with_value) refuse_bare_name(c, false);
      read_record<kGroupSpec>(c, out.emplace<Group>());
      break;
  }
  c.close_variant(tag);
}

ColorEffect doc_read_wire(Cursor& c) {
  Wire w;
  read_record<kWireSpec>(c, w);
  return color_effect_from_wire(w);
}

LoopMode doc_read_loop_mode(Cursor& c) {
  return static_cast<LoopMode>(doc_read_unit_variant(c, kLoopModeNames));
}

BlendMode doc_read_blend_mode(Cursor& c) {
  return static_cast<BlendMode>(doc_read_unit_variant(c, kBlendModeNames));
}

FillRule doc_read_fill_rule(Cursor& c) {
  return static_cast<FillRule>(doc_read_unit_variant(c, kFillRuleNames));
}

}  // namespace kestrova
