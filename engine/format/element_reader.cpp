#include "engine/format/element_reader.hpp"

#include "doc/filter_params.hpp"
#include "engine/format/color_effect_record.hpp"
#include "engine/format/field_reader.hpp"
#include "engine/format/filter_reader.hpp"
#include "engine/format/layer_reader.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/format/script_reader.hpp"
#include "engine/format/shape_reader.hpp"
#include "engine/format/text_block_reader.hpp"

namespace kestrova {
namespace {

constexpr RecordSpec<Element, 5> kElementSpec{
    "struct Element",
    {{
        field<&Element::id>("id", kRequired),
        field<&Element::name>("name"),
        field<&Element::transform>("transform"),
        field<&Element::color, doc_read_wire>("color"),
        field<&Element::kind, doc_read_element_kind>("kind", kRequired),
    }},
};

constexpr RecordSpec<SymbolInstance, 7> kSymbolInstanceSpec{
    "struct variant ElementKind::Symbol",
    {{
        field<&SymbolInstance::symbol>("symbol", kRequired),
        field<&SymbolInstance::loop_mode, unit_enum<kLoopModeNames>>("loop_mode"),
        field<&SymbolInstance::first_frame>("first_frame"),
        field<&SymbolInstance::blend, unit_enum<kBlendModeNames>>("blend"),
        field<&SymbolInstance::filters, doc_read_filter_entries>("filters"),
        field<&SymbolInstance::events, doc_read_event_handlers>("events"),
        field<&SymbolInstance::pivot>("pivot"),
    }},
};

constexpr RecordSpec<Group, 1> kGroupSpec{
    "struct variant ElementKind::Group",
    {{
        field<&Group::members, doc_read_timeline>("members"),
    }},
};

constexpr RecordSpec<Wire, 7> kWireSpec{
    "struct Wire",
    {{
        field<&Wire::alpha>("alpha"),
        field<&Wire::tint>("tint"),
        field<&Wire::tint_amount>("tint_amount"),
        field<&Wire::style>("style"),
        field<&Wire::brightness>("brightness"),
        field<&Wire::multiply>("multiply"),
        field<&Wire::offset>("offset"),
    }},
};

// A variant that carries data given as a bare name.
[[noreturn]] void refuse_bare_name(Cursor& c, bool newtype) {
  c.fail(newtype ? "invalid type: unit variant, expected newtype variant"
                 : "invalid type: unit variant, expected struct variant");
}

}  // namespace

std::vector<Shared<Element>> doc_read_elements(Cursor& c) {
  return read_shared_record_list<kElementSpec>(c);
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
