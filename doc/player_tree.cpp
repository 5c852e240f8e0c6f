#include "doc/player_tree.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "doc/document.hpp"
#include "doc/draw_order.hpp"
#include "doc/element_bounds.hpp"
#include "doc/element_emit.hpp"
#include "doc/frame_compose.hpp"
#include "doc/layer_parenting.hpp"
#include "doc/player_lookup.hpp"
#include "doc/timeline_query.hpp"

namespace kestrova {

namespace {

// Folder ancestors further up than this do not hide a layer.
constexpr std::uint32_t kFolderSteps = 16;

float layer_volume(const Layer& layer) {
  if (layer.muted) return 0;
  if (std::isnan(layer.volume)) return 1;
  return std::clamp(layer.volume, 0.0f, 1.0f);
}

float effect_alpha(const ColorEffect& effect) {
  if (const auto* advanced = std::get_if<AdvancedEffect>(&effect)) return advanced->multipliers[3];
  if (const auto* alpha = std::get_if<AlphaEffect>(&effect)) return alpha->alpha;
  return 1;
}

bool uses_layer_depth(const Timeline& timeline) {
  return std::any_of(timeline.layers.begin(), timeline.layers.end(), [](const Shared<Layer>& l) {
    if (!(l->depth == 0)) return true;
    return std::any_of(l->depth_keys.begin(), l->depth_keys.end(),
                       [](const DepthKey& key) { return !(key.depth == 0); });
  });
}

bool has_group(std::span<const Shared<Element>> elements) {
  return std::any_of(elements.begin(), elements.end(), [](const Shared<Element>& e) {
    return e->kind_index() == ElementKindIndex::Group;
  });
}

// Layers of one timeline by id (the first layer with an id wins), built only
// when something follows `parent` links.
class LayerIds {
 public:
  explicit LayerIds(const Timeline& timeline) : timeline_(timeline) {}

  const Layer* find(std::uint64_t id) {
    if (!built_) {
      built_ = true;
      for (std::size_t i = 0; i < timeline_.layers.size(); ++i)
        index_.try_emplace(timeline_.layers[i]->id, i);
    }
    const auto it = index_.find(id);
    return it == index_.end() ? nullptr : timeline_.layers[it->second].get();
  }

 private:
  const Timeline& timeline_;
  bool built_ = false;
  std::unordered_map<std::uint64_t, std::size_t> index_;
};

bool hidden_by_folder(const Layer& layer, LayerIds& ids) {
  const Layer* at = &layer;
  for (std::uint32_t step = 0; step < kFolderSteps && at->parent; ++step) {
    at = ids.find(*at->parent);
    if (!at) return false;
    if (at->kind == LayerKind::Folder && !at->visible) return true;
  }
  return false;
}

std::optional<GuidePolyline> layer_guide(const Layer& layer, std::uint32_t frame, LayerIds& ids) {
  if (!layer.parent) return std::nullopt;
  const Layer* guide = ids.find(*layer.parent);
  if (!guide || guide->kind != LayerKind::Guide) return std::nullopt;
  return guide_paths_at_frame(*guide, frame);
}

std::optional<KeyframeFrame> layer_elements(const Layer& layer, std::uint32_t frame, float rate,
                                            LayerIds& ids) {
  const std::optional<GuidePolyline> guide = layer_guide(layer, frame, ids);
  return layer_frame_elements_with_springs(layer, frame, guide ? &*guide : nullptr, rate);
}

struct Walk {
  const Document& doc;
  const PlayerState& state;
  ItemBudget& budget;
  std::vector<PlayerInstance>& records;
  SymbolIndex symbols;

  void timeline(const Timeline& timeline, std::uint32_t frame, std::uint64_t parent,
                std::uint64_t clock, const Affine& transform, std::uint32_t depth, bool interactive,
                const std::optional<CameraView>& camera);

  // False when the walk of the current timeline must end.
  bool element(const Shared<Element>& shared, const Layer& layer, std::uint32_t frame,
               std::uint32_t start, const Affine& layer_transform, std::uint64_t parent,
               std::uint64_t clock, std::uint32_t depth, bool interactive, float volume);
};

void Walk::timeline(const Timeline& timeline, std::uint32_t frame, std::uint64_t parent,
                    std::uint64_t clock, const Affine& transform, std::uint32_t depth,
                    bool interactive, const std::optional<CameraView>& camera) {
  if (depth > kMaxPlayerNesting || parent >= records.size()) return;
  const float parent_volume = records[parent].volume;
  const float rate = doc.stage.fps;
  const std::size_t count = timeline.layers.size();

  std::vector<std::size_t> order;
  if (depth == 1 && uses_layer_depth(timeline)) {
    order = layer_draw_order(timeline, frame);
  } else {
    order.reserve(count);
    for (std::size_t i = count; i-- > 0;)
      order.push_back(i);
  }

  LayerIds ids(timeline);
  std::vector<Affine> parent_transforms;
  const bool parented =
      std::any_of(timeline.layers.begin(), timeline.layers.end(),
                  [](const Shared<Layer>& l) { return l->rig_parent.has_value(); });
  if (parented) {
    const LayerElementsAtFrame elements_at =
        [&ids](const Timeline& t, std::size_t index, std::uint32_t f,
               float r) -> std::optional<std::vector<Shared<Element>>> {
      if (index >= t.layers.size()) return std::nullopt;
      std::optional<KeyframeFrame> got = layer_elements(*t.layers[index], f, r, ids);
      if (!got) return std::nullopt;
      return std::move(*got).layer_frame().elements;
    };
    parent_transforms = layer_parent_transforms(timeline, frame, rate, elements_at);
  }
  const bool has_folders =
      std::any_of(timeline.layers.begin(), timeline.layers.end(),
                  [](const Shared<Layer>& l) { return l->kind == LayerKind::Folder; });

  for (const std::size_t index : order) {
    if (index >= count) continue;
    const Layer& layer = *timeline.layers[index];
    if (!layer.visible || layer.kind == LayerKind::Guide || layer.kind == LayerKind::Folder)
      continue;
    if (has_folders && hidden_by_folder(layer, ids)) continue;
    // Only layers that are walked cost anything here.
    if (!item_budget_charge(budget, 1)) return;

    const float volume = parent_volume * layer_volume(layer);
    const bool layer_interactive = interactive && layer.kind != LayerKind::Mask;

    std::optional<KeyframeFrame> span = layer_elements(layer, frame, rate, ids);
    Affine layer_transform = transform;
    if (camera) {
      const std::optional<Affine> seen = layer_depth_transform(*camera, doc.stage, layer, frame);
      if (!seen) continue;
      layer_transform = *seen;
    }
    if (index < parent_transforms.size())
      layer_transform = affine_mul(layer_transform, parent_transforms[index]);
    if (!span) continue;

    std::span<const Shared<Element>> elements = span->elements();
    std::vector<Shared<Element>> flattened;
    if (has_group(elements)) {
      flattened = expand_group_elements({elements.begin(), elements.end()});
      elements = flattened;
    }
    for (const Shared<Element>& e : elements)
      if (!element(e, layer, frame, span->frame.start, layer_transform, parent, clock, depth,
                   layer_interactive, volume))
        return;
  }
}

bool Walk::element(const Shared<Element>& shared, const Layer& layer, std::uint32_t frame,
                   std::uint32_t start, const Affine& layer_transform, std::uint64_t parent,
                   std::uint64_t clock, std::uint32_t depth, bool interactive, float volume) {
  if (records.size() >= kMaxPlayerInstances) return false;
  if (!item_budget_charge(budget, 1)) return false;

  const auto* instance = std::get_if<SymbolInstance>(&shared->kind);
  const auto* text = std::get_if<Shared<TextBlock>>(&shared->kind);
  // A static-kind field is plain text: nothing a script or the pointer can reach.
  const bool field =
      text && *text && (*text)->field && (*text)->field->kind != TextFieldKind::static_text;
  if (!instance && !field) return true;

  const Symbol* symbol = nullptr;
  if (instance) {
    const SymbolIndex::Found found = symbols.find(instance->symbol);
    if (!item_budget_charge(budget, symbol_lookup_cost(found.position))) return true;
    if (!found.symbol) return true;
    symbol = found.symbol;
  }

  InstancePath path = records[parent].path;
  path.push_back(shared->id);
  Shared<Element> shown_element = shared;
  bool shown = true;
  if (const auto it = state.instances.find(path); it != state.instances.end()) {
    shown = it->second.visible != InstanceVisibility::hidden;
    shown_element = make_shared_record<Element>(apply_instance_state(it->second, *shared));
  }
  const Element& e = *shown_element;

  PlayerInstance record;
  record.parent = parent;
  record.element = shown_element;
  record.name = e.name;
  record.clock = clock;
  record.world = affine_mul(layer_transform, e.transform);
  record.local = e.transform;
  record.alpha = effect_alpha(e.color);
  record.volume = volume;
  record.interactive = shown && interactive;

  if (field) {
    record.path = std::move(path);
    record.text = *text;
    record.kind = PlayerInstanceKind::text_field;
    records.push_back(std::move(record));
    return true;
  }

  const std::uint32_t frames = timeline_frame_count(symbol->timeline);
  std::uint32_t shows = 0;
  switch (symbol->kind) {
    case SymbolKind::Button:
      record.kind = PlayerInstanceKind::button;
      shows = button_state_frame(state, path, frames);
      break;
    case SymbolKind::MovieClip:
      record.kind = PlayerInstanceKind::movie_clip;
      shows = clip_frame_in_player(state, path, frames);
      break;
    case SymbolKind::Graphic: {
      record.kind = PlayerInstanceKind::graphic;
      ElementDrawContext at;
      at.layer = &layer;
      at.frame = frame;
      at.start = start;
      shows = instance_frame_shown(*symbol, e, at, frames);
      break;
    }
  }
  record.frame = std::min(shows, frames - 1);
  record.frames = frames;
  if (const auto* own = std::get_if<SymbolInstance>(&e.kind); own && !own->events.empty())
    record.events = make_shared_record<std::vector<EventHandler>>(own->events);
  record.path = std::move(path);

  const std::uint64_t index = records.size();
  if (record.kind != PlayerInstanceKind::graphic) record.clock = index;
  const std::uint64_t inner_clock = record.clock;
  const Affine world = record.world;
  const bool inner_interactive = record.interactive;
  const std::uint32_t inner_frame = record.frame;
  records.push_back(std::move(record));

  timeline(symbol->timeline, inner_frame, index, inner_clock, world, depth + 1, inner_interactive,
           std::nullopt);
  return true;
}

}  // namespace

PlayerInstance player_root_instance(std::uint32_t frame, std::uint32_t frames) {
  PlayerInstance root;
  root.frame = frame;
  root.frames = frames;
  return root;
}

void player_instance_walk(const Document& doc, const PlayerState& state, const Timeline& timeline,
                          std::uint32_t frame, std::uint64_t parent, std::uint64_t clock,
                          const Affine& transform, std::uint32_t depth, bool interactive,
                          const std::optional<CameraView>& camera, ItemBudget& budget,
                          std::vector<PlayerInstance>& records) {
  Walk walk{doc, state, budget, records, SymbolIndex(doc)};
  walk.timeline(timeline, frame, parent, clock, transform, depth, interactive, camera);
}

}  // namespace kestrova
