#include "engine/session/edit_context.hpp"

#include <algorithm>
#include <string>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "doc/timeline_query.hpp"
#include "engine/session/edit_stack.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/params.hpp"

namespace kestrova {
namespace {

constexpr std::string_view kGroupGone = "the group open for editing is gone";
// Symbols looked into by the recursion search before it stops expanding.
constexpr std::size_t kMaxRecurseVisits = 100'000;

const Timeline& empty_timeline() {
  static const Timeline kEmpty;
  return kEmpty;
}

// The group element a group step opens, read-only.
const Group* step_group(const Timeline& timeline, const EditStep& step) {
  if (!step.placement || timeline.layers.empty()) return nullptr;
  const Layer* layer = find_layer(timeline, step.placement->first);
  if (!layer) return nullptr;
  const Keyframe* keyframe = keyframe_at(*layer, step.outer_frame);
  if (!keyframe) return nullptr;
  for (const Shared<Element>& element : keyframe->elements) {
    if (element->id != step.placement->second) continue;
    return std::get_if<Group>(&element->kind);
  }
  return nullptr;
}

// The same for change, copying each record on the way. Everything is
// found before anything is copied, so a failed walk copies nothing.
Timeline* step_group_mut(Timeline& timeline, const EditStep& step) {
  if (!step.placement) return nullptr;
  auto layer_it =
      std::find_if(timeline.layers.begin(), timeline.layers.end(),
                   [&](const Shared<Layer>& l) { return l->id == step.placement->first; });
  if (layer_it == timeline.layers.end()) return nullptr;
  const std::optional<std::size_t> slot = keyframe_slot_at(**layer_it, step.outer_frame);
  if (!slot) return nullptr;
  const std::vector<Shared<Element>>& shown = (*layer_it)->keyframes[*slot]->elements;
  const auto first = std::find_if(shown.begin(), shown.end(), [&](const Shared<Element>& e) {
    return e->id == step.placement->second;
  });
  if (first == shown.end() || !std::holds_alternative<Group>((*first)->kind)) return nullptr;
  const auto index = static_cast<std::size_t>(first - shown.begin());
  Layer& layer = layer_make_mut(*layer_it);
  Keyframe& keyframe = keyframe_make_mut(layer.keyframes[*slot]);
  return &std::get<Group>(element_make_mut(keyframe.elements[index]).kind).members;
}

Json step_json(const Engine& engine, const EditStep& step) {
  Json out = Json::object();
  const Json instance = step.placement ? Json(step.placement->second) : Json(nullptr);
  switch (step.kind) {
    case EditKind::SymbolStep: {
      const Symbol* symbol = find_symbol(engine.document, step.symbol);
      out["symbol"] = step.symbol;
      out["name"] = symbol ? Json(symbol->name) : Json(nullptr);
      out["instance"] = instance;
      break;
    }
    case EditKind::GroupStep:
      out["group"] = instance;
      out["name"] = "Group";
      out["instance"] = instance;
      break;
    case EditKind::DrawingObjectStep:
      out["drawing"] = instance;
      out["name"] = "Drawing Object";
      out["instance"] = instance;
      break;
  }
  return out;
}

bool symbol_open(const Engine& engine, std::uint64_t symbol) {
  return std::any_of(engine.edit_path.begin(), engine.edit_path.end(), [&](const EditStep& s) {
    return s.kind == EditKind::SymbolStep && s.symbol == symbol;
  });
}

void push_instance_symbols(const Timeline& timeline, std::vector<std::uint64_t>& stack,
                           std::size_t depth) {
  for (const Shared<Layer>& layer : timeline.layers) {
    for (const Shared<Keyframe>& keyframe : layer->keyframes) {
      for (const Shared<Element>& element : keyframe->elements) {
        if (const auto* instance = std::get_if<SymbolInstance>(&element->kind)) {
          stack.push_back(instance->symbol);
        } else if (const auto* group = std::get_if<Group>(&element->kind)) {
          // Groups nest no deeper than the model allows; the bound guards
          // documents that come in malformed.
          if (depth < 512) push_instance_symbols(group->members, stack, depth + 1);
        }
      }
    }
  }
}

bool openable(const Element& element) {
  switch (element.kind_index()) {
    case ElementKindIndex::Group:
    case ElementKindIndex::Symbol:
      return true;
    case ElementKindIndex::Shape: {
      const Shape& shape = std::get<Shape>(element.kind);
      return !shape.merge && !shape.warp;
    }
    default:
      return false;
  }
}

void close_all(Engine& engine) {
  while (exit_edit_level(engine)) {
  }
}

// The frame a graphic instance shows of its symbol now.
std::uint32_t graphic_frame(const Engine& engine, std::uint64_t layer_id, std::uint64_t element_id,
                            const SymbolInstance& instance, const Symbol& symbol) {
  std::uint32_t f = instance.first_frame;
  const Layer* layer = find_layer(*edited_timeline(engine).timeline, layer_id);
  const Keyframe* keyframe = layer ? keyframe_at(*layer, engine.frame) : nullptr;
  if (keyframe) {
    const bool holds = std::any_of(keyframe->elements.begin(), keyframe->elements.end(),
                                   [&](const Shared<Element>& e) { return e->id == element_id; });
    if (holds) {
      const std::uint64_t sum =
          std::uint64_t{instance.first_frame} + (engine.frame - keyframe->start);
      f = static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, UINT32_MAX));
    }
  }
  const std::uint32_t n = std::max<std::uint32_t>(timeline_frame_count(symbol.timeline), 1);
  switch (instance.loop_mode) {
    case LoopMode::Loop:
      return f % n;
    case LoopMode::PlayOnce:
      return std::min(f, n - 1);
    case LoopMode::SingleFrame:
      return std::min(instance.first_frame, n - 1);
  }
  return 0;
}

CommandResult open_element(Engine& engine, std::uint64_t id) {
  std::optional<std::pair<std::uint64_t, Element>> found = element_in_edited_frame(engine, id);
  if (!found)
    return std::unexpected(CommandError::failed("element " + std::to_string(id) +
                                                " is not on a layer here at this frame"));
  const std::uint64_t layer_id = found->first;
  const Element& element = found->second;
  if (!layer_editable(engine, layer_id))
    return std::unexpected(CommandError::failed("that instance's layer is locked or hidden"));

  const Affine outer =
      engine.edit_path.empty() ? Affine::identity() : engine.edit_path.back().transform;
  const Affine transform = affine_mul(outer, element.transform);
  const SelectionPair placement{layer_id, id};

  switch (element.kind_index()) {
    case ElementKindIndex::Group:
      enter_symbol_edit(engine, EditKind::GroupStep, 0, placement, transform, 0);
      return edit_path_json(engine);
    case ElementKindIndex::Shape: {
      // A merge-drawing shape is artwork of its layer, not an object.
      if (std::get<Shape>(element.kind).merge) break;
      if (std::get<Shape>(element.kind).warp)
        return std::unexpected(CommandError::failed(
            "that drawing object is warped (Asset Warp): edit it with its pins, or remove its "
            "warp to edit its outline"));
      Document before = clone_document(engine.document);
      const std::uint64_t state_before = engine.state;
      if (auto done = edit_drawing_object(engine, layer_id, id); !done)
        return std::unexpected(done.error());
      engine.state = draw_state_stamp();
      enter_symbol_edit(engine, EditKind::DrawingObjectStep, 0, placement, transform, 0);
      engine.edit_path.back().drawing_base = make_shared_record<DrawingBase>(
          DrawingBase{std::move(before), state_before, engine.state});
      return edit_path_json(engine);
    }
    case ElementKindIndex::Symbol: {
      const SymbolInstance& instance = std::get<SymbolInstance>(element.kind);
      const Symbol* symbol = find_symbol(engine.document, instance.symbol);
      if (!symbol)
        return std::unexpected(
            CommandError::failed("that instance's symbol is missing from the Library"));
      if (symbol_open(engine, instance.symbol))
        return std::unexpected(CommandError::failed("that symbol is open already"));
      const std::uint32_t frame = symbol->kind == SymbolKind::Graphic
                                      ? graphic_frame(engine, layer_id, id, instance, *symbol)
                                      : 0;
      enter_symbol_edit(engine, EditKind::SymbolStep, instance.symbol, placement, transform, frame);
      return edit_path_json(engine);
    }
    default:
      break;
  }
  return std::unexpected(
      CommandError::failed("that is not a symbol instance, a group or a drawing object"));
}

}  // namespace

EditedTimeline edited_timeline(const Document& document, std::uint64_t scene,
                               const std::vector<EditStep>& edit_path) {
  EditedTimeline out;
  out.timeline =
      scene < document.scenes.size() ? &document.scenes[scene]->timeline : &empty_timeline();
  for (const EditStep& step : edit_path) {
    const Timeline* next = nullptr;
    if (step.kind == EditKind::SymbolStep) {
      if (const Symbol* symbol = find_symbol(document, step.symbol)) next = &symbol->timeline;
    } else if (const Group* group = step_group(*out.timeline, step)) {
      next = &group->members;
    }
    if (!next) break;
    out.timeline = next;
    ++out.resolved;
  }
  return out;
}

EditedTimeline edited_timeline(const Engine& engine) {
  return edited_timeline(engine.document, engine.scene, engine.edit_path);
}

CommandExpected<Timeline*> edited_timeline_mut(Document& document, std::uint64_t scene,
                                               const std::vector<EditStep>& edit_path) {
  const std::size_t resolved = edited_timeline(document, scene, edit_path).resolved;
  std::size_t first = 0;
  Timeline* timeline = nullptr;
  for (std::size_t i = resolved; i-- > 0;) {
    if (edit_path[i].kind != EditKind::SymbolStep) continue;
    for (Shared<Symbol>& slot : document.library) {
      if (slot->id != edit_path[i].symbol) continue;
      timeline = &symbol_make_mut(slot).timeline;
      break;
    }
    first = i + 1;
    break;
  }
  if (!timeline) {
    // The read-only walk found it; only a path that stopped at 0 gets here.
    if (first != 0) return std::unexpected(CommandError::failed(std::string(kGroupGone)));
    timeline = &scene_timeline_mut(document, scene);
  }
  for (std::size_t i = first; i < resolved; ++i) {
    timeline = step_group_mut(*timeline, edit_path[i]);
    if (!timeline) return std::unexpected(CommandError::failed(std::string(kGroupGone)));
  }
  return timeline;
}

CommandExpected<Timeline*> edited_timeline_mut(Engine& engine) {
  return edited_timeline_mut(engine.document, engine.scene, engine.edit_path);
}

bool placement_would_recurse(const Engine& engine, std::uint64_t symbol) {
  if (engine.edit_path.empty()) return false;
  std::vector<std::uint64_t> stack{symbol};
  std::unordered_set<std::uint64_t> visited;
  while (!stack.empty()) {
    const std::uint64_t id = stack.back();
    stack.pop_back();
    if (symbol_open(engine, id)) return true;
    if (visited.contains(id) || visited.size() > kMaxRecurseVisits) continue;
    visited.insert(id);
    if (const Symbol* found = find_symbol(engine.document, id))
      push_instance_symbols(found->timeline, stack, 0);
  }
  return false;
}

Json edit_path_json(const Engine& engine) {
  Json steps = Json::array();
  for (const EditStep& step : engine.edit_path)
    steps.push_back(step_json(engine, step));
  Json selected = Json::array();
  for (const SelectionPair& pair : engine.selection.entries)
    selected.push_back(pair.second);
  Json out = Json::object();
  out["editing"] = std::move(steps);
  out["frame"] = engine.frame;
  out["layer"] = engine.layer;
  out["selected"] = std::move(selected);
  return out;
}

std::optional<std::pair<std::uint64_t, Element>> element_in_edited_frame(const Engine& engine,
                                                                         std::uint64_t id) {
  for (const Shared<Layer>& layer : edited_timeline(engine).timeline->layers) {
    for (const Shared<Element>& element : layer_elements_now(engine, layer->id)) {
      if (element->id == id) return std::pair{layer->id, *element};
    }
  }
  return std::nullopt;
}

CommandExpected<Layer> wrap_layers_in_symbol(Document& document, std::vector<Shared<Layer>> layers,
                                             const Affine& transform, std::uint32_t first_frame,
                                             const SymbolInstance& instance_settings,
                                             const ColorEffect& effect) {
  // All three ids or none: an exhausted counter must never hand one id out
  // twice, and a refusal leaves the counter where it was.
  const std::uint64_t counter = document.next_id;
  std::uint64_t ids[3] = {};
  for (std::uint64_t& id : ids) {
    const std::optional<std::uint64_t> taken = take_next_id(document);
    if (!taken) {
      document.next_id = counter;
      return std::unexpected(CommandError::failed("this document has run out of ids"));
    }
    id = *taken;
  }
  Symbol symbol;
  symbol.id = ids[0];
  symbol.timeline.layers = std::move(layers);
  const std::uint64_t symbol_id = symbol.id;
  document.library.push_back(make_shared_record<Symbol>(std::move(symbol)));

  Element element;
  element.id = ids[1];
  element.transform = transform;
  element.color = effect;
  SymbolInstance instance = instance_settings;
  instance.symbol = symbol_id;
  instance.first_frame = first_frame;
  instance.loop_mode = LoopMode::SingleFrame;
  instance.events.clear();
  instance.filters.clear();
  element.kind = std::move(instance);

  Layer layer = layer_new(ids[2], std::string());
  keyframe_make_mut(layer.keyframes.front())
      .elements.push_back(make_shared_record<Element>(std::move(element)));
  return layer;
}

CommandResult open_edit_level(Engine& engine, const Json& params) {
  if (engine.edit_path.size() >= kMaxEditDepth)
    return std::unexpected(CommandError::failed("at most " + std::to_string(kMaxEditDepth) +
                                                " symbols can be open inside each other"));
  auto symbol_param = param_index(params, "symbol");
  if (!symbol_param) return std::unexpected(symbol_param.error());
  if (*symbol_param) {
    const std::uint64_t id = **symbol_param;
    if (!find_symbol(engine.document, id))
      return std::unexpected(
          CommandError::failed("no symbol " + std::to_string(id) + " in the Library"));
    if (symbol_open(engine, id))
      return std::unexpected(CommandError::failed("that symbol is open already"));
    const Affine centre = Affine::translate(static_cast<float>(engine.document.stage.width) / 2,
                                            static_cast<float>(engine.document.stage.height) / 2);
    enter_symbol_edit(engine, EditKind::SymbolStep, id, std::nullopt, centre, 0);
    return edit_path_json(engine);
  }

  auto id_param = param_index(params, "id");
  if (!id_param) return std::unexpected(id_param.error());
  if (*id_param) return open_element(engine, **id_param);

  std::vector<std::uint64_t> kept;
  for (const SelectionPair& pair : engine.selection.entries) {
    if (pair.first != engine.layer) continue;
    const auto found = element_in_edited_frame(engine, pair.second);
    if (found && openable(found->second)) kept.push_back(pair.second);
  }
  if (kept.empty()) {
    if (engine.edit_path.empty())
      return std::unexpected(CommandError::failed(
          "select a symbol instance, a group or a drawing object to edit it (or double-click "
          "it)"));
    close_all(engine);
    return edit_path_json(engine);
  }
  if (kept.size() > 1)
    return std::unexpected(
        CommandError::failed("select one symbol instance, group or drawing object to edit"));
  return open_element(engine, kept.front());
}

CommandResult close_edit_level(Engine& engine, const Json& params) {
  if (engine.edit_path.empty())
    return std::unexpected(CommandError::failed("no symbol or group is open for editing"));
  auto all = param_bool(params, "all");
  if (!all) return std::unexpected(all.error());
  if (all->value_or(false)) {
    close_all(engine);
  } else {
    exit_edit_level(engine);
  }
  return edit_path_json(engine);
}

}  // namespace kestrova
