#include "engine/session/edit_stack.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "doc/frame_compose.hpp"
#include "doc/timeline_query.hpp"
#include "engine/session/edit_context.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/frame_queries.hpp"
#include "engine/session/parent_edits.hpp"

namespace kestrova {
namespace {

std::optional<std::size_t> layer_index(const Timeline& timeline, std::uint64_t id) {
  for (std::size_t i = 0; i < timeline.layers.size(); ++i)
    if (timeline.layers[i]->id == id) return i;
  return std::nullopt;
}

std::optional<std::size_t> element_index(const Keyframe& keyframe, std::uint64_t id) {
  for (std::size_t i = 0; i < keyframe.elements.size(); ++i)
    if (keyframe.elements[i]->id == id) return i;
  return std::nullopt;
}

bool has_effect(const ColorEffect& effect) {
  return !std::holds_alternative<NoColorEffect>(effect);
}

// The motion guide a layer follows at `frame`, when it sits under a guide.
std::optional<GuidePolyline> guide_of(const Timeline& timeline, const Layer& layer,
                                      std::uint32_t frame) {
  if (!layer.parent) return std::nullopt;
  const std::optional<std::size_t> up = layer_index(timeline, *layer.parent);
  if (!up || timeline.layers[*up]->kind != LayerKind::Guide) return std::nullopt;
  return guide_paths_at_frame(*timeline.layers[*up], frame);
}

// Frame 0 of a group: the elements of each member layer's first keyframe
// when it starts at 0.
std::vector<Shared<Element>> group_first_frame(const Group& group) {
  std::vector<Shared<Element>> out;
  for (const Shared<Layer>& layer : group.members.layers) {
    if (layer->keyframes.empty() || layer->keyframes.front()->start != 0) continue;
    const auto& elements = layer->keyframes.front()->elements;
    out.insert(out.end(), elements.begin(), elements.end());
  }
  return out;
}

enum class WriteBack : std::uint8_t { Skipped, Kept, Written, Removed };

// Turns the group a drawing-object level opened back into a drawing object
// where it still is one.
WriteBack write_back_drawing(Engine& engine, const EditStep& step) {
  if (!step.placement) return WriteBack::Skipped;
  const auto [layer_id, element_id] = *step.placement;
  // Found read-only first, so a skipped write-back copies nothing.
  const Timeline& seen = *edited_timeline(engine).timeline;
  const std::optional<std::size_t> li = layer_index(seen, layer_id);
  if (!li) return WriteBack::Skipped;
  const std::optional<std::size_t> ki = keyframe_slot_at(*seen.layers[*li], step.outer_frame);
  if (!ki) return WriteBack::Skipped;
  const std::optional<std::size_t> ei =
      element_index(*seen.layers[*li]->keyframes[*ki], element_id);
  if (!ei) return WriteBack::Skipped;
  if (!std::holds_alternative<Group>(seen.layers[*li]->keyframes[*ki]->elements[*ei]->kind))
    return WriteBack::Skipped;

  CommandExpected<Timeline*> timeline = edited_timeline_mut(engine);
  if (!timeline || *li >= (*timeline)->layers.size() || (*timeline)->layers[*li]->id != layer_id)
    return WriteBack::Skipped;
  Layer& layer = layer_make_mut((*timeline)->layers[*li]);
  Keyframe& keyframe = keyframe_make_mut(layer.keyframes[*ki]);
  const Element& group_element = *keyframe.elements[*ei];
  const Group& group = std::get<Group>(group_element.kind);
  const std::vector<Shared<Element>> inside = group_first_frame(group);

  WriteBack result = WriteBack::Kept;
  if (group.members.layers.size() == 1 && inside.size() == 1 &&
      std::holds_alternative<Shape>(inside.front()->kind)) {
    const Element& inner = *inside.front();
    if (!(has_effect(inner.color) && has_effect(group_element.color))) {
      Element object;
      object.id = group_element.id;
      object.name = group_element.name;
      object.transform = affine_mul(group_element.transform, inner.transform);
      object.color = has_effect(inner.color) ? inner.color : group_element.color;
      Shape shape = std::get<Shape>(inner.kind);
      shape.merge = false;
      object.kind = std::move(shape);
      keyframe.elements[*ei] = make_shared_record<Element>(std::move(object));
      result = WriteBack::Written;
    }
  } else if (group.members.layers.size() == 1 && inside.empty()) {
    keyframe.elements.erase(keyframe.elements.begin() + static_cast<std::ptrdiff_t>(*ei));
    result = WriteBack::Removed;
  }
  engine.state = draw_state_stamp();
  return result;
}

}  // namespace

void enter_symbol_edit(Engine& engine, EditKind kind, std::uint64_t symbol,
                       std::optional<SelectionPair> placement, const Affine& transform,
                       std::uint32_t frame) {
  EditStep step;
  step.outer_selection = std::exchange(engine.selection, Selection{});
  step.placement = placement;
  step.kind = kind;
  step.symbol = kind == EditKind::SymbolStep ? symbol : 0;
  step.transform = transform;
  step.outer_layer = engine.layer;
  step.outer_frame = engine.frame;
  engine.edit_path.push_back(std::move(step));

  const Timeline& timeline = *edited_timeline(engine).timeline;
  if (timeline.layers.empty()) {
    engine.layer = 0;
    engine.frame = 0;
  } else {
    engine.layer = timeline.layers.front()->id;
    engine.frame = std::min(frame, timeline_frame_count(timeline) - 1);
  }
  ++engine.revision;
  clear_frame_display_cache(engine);
}

bool exit_edit_level(Engine& engine) {
  if (engine.edit_path.empty()) return false;
  EditStep step = std::move(engine.edit_path.back());
  engine.edit_path.pop_back();

  bool removed = false;
  if (step.kind == EditKind::DrawingObjectStep) {
    if (step.drawing_base && engine.state == step.drawing_base->state_after) {
      // Nothing was edited inside: leave no trace of the opening.
      engine.document = clone_document(step.drawing_base->document);
      engine.state = step.drawing_base->state_before;
    } else {
      removed = write_back_drawing(engine, step) == WriteBack::Removed;
    }
  }

  engine.layer = step.outer_layer;
  engine.frame = step.outer_frame;
  if (removed) {
    engine.selection = Selection{};
  } else if (step.placement) {
    engine.selection = selection_of_one(step.placement->first, step.placement->second);
  } else {
    engine.selection = std::move(step.outer_selection);
  }
  ++engine.revision;
  clear_frame_display_cache(engine);
  return true;
}

CommandExpected<void> edit_drawing_object(Engine& engine, std::uint64_t layer_id,
                                          std::uint64_t element_id) {
  const std::optional<std::uint64_t> inner_id = take_next_id(engine.document);
  const std::optional<std::uint64_t> inner_layer_id = take_next_id(engine.document);
  if (!inner_id || !inner_layer_id)
    return std::unexpected(CommandError::failed(std::string(kOutOfIdsMessage)));

  // Every refusal is found on the read-only walk, so a refused opening
  // copies no record.
  const Timeline& seen = *edited_timeline(engine).timeline;
  const std::optional<std::size_t> li = layer_index(seen, layer_id);
  if (!li) return std::unexpected(CommandError::failed("that drawing object's layer is gone"));
  const std::optional<std::size_t> ki = keyframe_slot_at(*seen.layers[*li], engine.frame);
  if (!ki) return std::unexpected(CommandError::failed("no keyframe here"));
  const std::optional<std::size_t> ei =
      element_index(*seen.layers[*li]->keyframes[*ki], element_id);
  if (!ei)
    return std::unexpected(CommandError::failed("that drawing object is not on this keyframe"));
  if (!std::holds_alternative<Shape>(seen.layers[*li]->keyframes[*ki]->elements[*ei]->kind))
    return std::unexpected(CommandError::failed("that is not a drawing object"));

  CommandExpected<Timeline*> timeline = edited_timeline_mut(engine);
  if (!timeline) return std::unexpected(timeline.error());
  Layer& layer = layer_make_mut((*timeline)->layers[*li]);
  Keyframe& keyframe = keyframe_make_mut(layer.keyframes[*ki]);
  const Element& object = *keyframe.elements[*ei];

  Element inner;
  inner.id = *inner_id;
  Shape shape = std::get<Shape>(object.kind);
  shape.merge = true;
  inner.kind = std::move(shape);

  Element group;
  group.id = object.id;
  group.name = object.name;
  group.transform = object.transform;
  group.color = object.color;
  group.kind = new_group_content(*inner_layer_id, {make_shared_record<Element>(std::move(inner))});
  keyframe.elements[*ei] = make_shared_record<Element>(std::move(group));
  return {};
}

bool layer_editable(const Engine& engine, std::uint64_t layer_id) {
  const Timeline& timeline = *edited_timeline(engine).timeline;
  const std::optional<std::size_t> index = layer_index(timeline, layer_id);
  if (!index) return false;
  const Layer& layer = *timeline.layers[*index];
  if (!layer.visible || layer.locked || layer.kind == LayerKind::Folder) return false;
  return !layer_hidden_by_folder(timeline, *index) && !layer_locked_by_folder(timeline, layer_id);
}

std::vector<Shared<Element>> layer_elements_now(const Engine& engine, std::uint64_t layer_id) {
  const Timeline& timeline = *edited_timeline(engine).timeline;
  const std::optional<std::size_t> index = layer_index(timeline, layer_id);
  if (!index) return {};
  const Layer& layer = *timeline.layers[*index];
  const std::optional<GuidePolyline> guide = guide_of(timeline, layer, engine.frame);
  std::optional<KeyframeFrame> shown =
      layer_frame_elements(layer, engine.frame, guide ? &*guide : nullptr);
  if (!shown) return {};
  std::vector<Shared<Element>> elements = std::move(*shown).layer_frame().elements;
  const Affine parent = layer_parent_transform_now(engine, layer_id);
  if (parent.is_identity()) return elements;
  for (Shared<Element>& element : elements) {
    Element copy = *element;
    copy.transform = affine_mul(parent, copy.transform);
    element = make_shared_record<Element>(std::move(copy));
  }
  return elements;
}

CommandExpected<Layer> wrap_layers_as_instance(Document& document,
                                               std::vector<Shared<Layer>> layers,
                                               const Affine& transform, std::uint32_t frame,
                                               const ColorEffect& effect) {
  SymbolInstance settings;
  return wrap_layers_in_symbol(document, std::move(layers), transform, frame, settings, effect);
}

}  // namespace kestrova
