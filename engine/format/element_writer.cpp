#include "engine/format/element_writer.hpp"

#include <variant>

#include "doc/filter_params.hpp"
#include "engine/format/action_writer.hpp"
#include "engine/format/color_effect_writer.hpp"
#include "engine/format/doc_json_writer.hpp"
#include "engine/format/filter_writer.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/shape_writer.hpp"
#include "engine/format/text_block_writer.hpp"
#include "engine/format/timeline_writer.hpp"

namespace kestrova {
namespace {

void write_kind_data(DocJsonWriter& w, const Shape& shape) {
  write_shape(w, shape);
}

void write_kind_data(DocJsonWriter& w, const SymbolInstance& instance) {
  write_symbol_instance(w, instance);
}

void write_kind_data(DocJsonWriter& w, const Shared<TextBlock>& text) {
  static const TextBlock kEmpty;
  write_text_block(w, text ? *text : kEmpty);
}

void write_kind_data(DocJsonWriter& w, const Group& group) {
  w.begin_object();
  w.key("members");
  write_timeline(w, group.members);
  w.end_object();
}

void write_kind_data(DocJsonWriter&, const Camera&) {}

}  // namespace

void write_symbol_instance(DocJsonWriter& w, const SymbolInstance& instance) {
  w.begin_object();
  w.field_u64("symbol", instance.symbol);
  w.field_name("loop_mode", kLoopModeNames, instance.loop_mode);
  w.field_u64("first_frame", instance.first_frame);
  if (instance.blend != BlendMode::normal) w.field_string("blend", blend_mode_name(instance.blend));
  if (!instance.filters.empty()) {
    w.key("filters");
    write_filters(w, instance.filters);
  }
  if (!instance.events.empty()) {
    w.key("events");
    w.begin_array();
    for (const EventHandler& handler : instance.events)
      write_event_handler(w, handler);
    w.end_array();
  }
  if (instance.pivot) {
    w.key("pivot");
    write_vec2(w, *instance.pivot);
  }
  w.end_object();
}

void write_element_kind(DocJsonWriter& w, const ElementKind& kind) {
  if (std::holds_alternative<Camera>(kind)) {
    w.string(kElementKindNames[kind.index()]);
    return;
  }
  w.begin_object();
  w.key(kElementKindNames[kind.index()]);
  std::visit([&w](const auto& data) { write_kind_data(w, data); }, kind);
  w.end_object();
}

void write_element(DocJsonWriter& w, const Element& element) {
  w.begin_object();
  w.field_u64("id", element.id);
  w.field_string("name", element.name);
  w.key("transform");
  write_affine(w, element.transform);
  w.key("color");
  write_color_effect(w, element.color);
  w.key("kind");
  write_element_kind(w, element.kind);
  w.end_object();
}

}  // namespace kestrova
