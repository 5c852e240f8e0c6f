#include "doc/timeline_query.hpp"

#include <algorithm>
#include <unordered_map>

#include "base/saturate.hpp"
#include "doc/document.hpp"
#include "doc/layer_parenting.hpp"
#include "doc/motion_normal.hpp"

namespace kestrova {
namespace {

// A container may have at most this many ancestors.
constexpr std::uint32_t kMaxContainerAncestors = 14;
// Walks up `parent` links take at most this many steps.
constexpr std::uint32_t kMaxAncestorSteps = 16;
// Containment repair tries a layer's parent and at most this many of its ancestors.
constexpr std::uint32_t kRepairAncestors = 17;

std::uint32_t keyframe_end(const Keyframe& keyframe) {
  return saturating_add(keyframe.start, std::max<std::uint32_t>(keyframe.duration, 1));
}

bool is_container_kind(LayerKind kind) {
  return kind == LayerKind::Guide || kind == LayerKind::Mask || kind == LayerKind::Folder;
}

bool is_guide_or_mask(LayerKind kind) {
  return kind == LayerKind::Guide || kind == LayerKind::Mask;
}

// Layer positions by id, the first one when ids repeat. Single queries scan;
// the repair, which looks up ids for every layer, indexes long lists once.
class LayerLookup {
 public:
  explicit LayerLookup(const Timeline& timeline, bool indexed = false) : layers_(timeline.layers) {
    if (!indexed || layers_.size() <= kScanLimit) return;
    index_.reserve(layers_.size());
    for (std::size_t i = 0; i < layers_.size(); ++i)
      index_.try_emplace(layers_[i]->id, i);
  }

  std::optional<std::size_t> index_of(std::uint64_t id) const {
    if (index_.empty()) {
      for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i]->id == id) return i;
      }
      return std::nullopt;
    }
    const auto it = index_.find(id);
    if (it == index_.end()) return std::nullopt;
    return it->second;
  }

  const Layer& at(std::size_t index) const { return *layers_[index]; }
  std::size_t size() const { return layers_.size(); }

 private:
  static constexpr std::size_t kScanLimit = 16;
  const std::vector<Shared<Layer>>& layers_;
  std::unordered_map<std::uint64_t, std::size_t> index_;
};

// Ancestors of the layer at `index` through `parent` links, counting a link
// to a missing layer as one and ending there; more than `cap` (a loop, say)
// answers cap + 1.
std::uint32_t count_ancestors(const LayerLookup& lookup, std::size_t index, std::uint32_t cap) {
  std::uint32_t count = 0;
  for (;;) {
    const std::optional<std::uint64_t>& parent = lookup.at(index).parent;
    if (!parent) return count;
    if (++count > cap) return count;
    const std::optional<std::size_t> up = lookup.index_of(*parent);
    if (!up) return count;
    index = *up;
  }
}

bool inside(const LayerLookup& lookup, std::size_t index, std::uint64_t container) {
  if (index >= lookup.size()) return false;
  // The direct parent and at most 16 further ancestors.
  for (std::uint32_t step = 0; step <= kMaxAncestorSteps; ++step) {
    const std::optional<std::uint64_t>& parent = lookup.at(index).parent;
    if (!parent) return false;
    if (*parent == container) return true;
    const std::optional<std::size_t> up = lookup.index_of(*parent);
    if (!up) return false;
    index = *up;
  }
  return false;
}

// The first Folder among the ancestors of the layer at `index` that passes
// `pick`, within kMaxAncestorSteps steps.
template <class Pick>
std::optional<std::size_t> folder_ancestor(const LayerLookup& lookup, std::size_t index,
                                           Pick pick) {
  if (index >= lookup.size()) return std::nullopt;
  for (std::uint32_t step = 0; step < kMaxAncestorSteps; ++step) {
    const std::optional<std::uint64_t>& parent = lookup.at(index).parent;
    if (!parent) return std::nullopt;
    const std::optional<std::size_t> up = lookup.index_of(*parent);
    if (!up) return std::nullopt;
    index = *up;
    const Layer& layer = lookup.at(index);
    if (layer.kind == LayerKind::Folder && pick(layer)) return index;
  }
  return std::nullopt;
}

// The container a layer about to stand at `index` goes into. With
// `not_normal` set, a mask or guide hands over its own parent instead.
std::optional<std::uint64_t> container_at(const Timeline& timeline, std::size_t index,
                                          bool not_normal) {
  const LayerLookup lookup(timeline);
  if (index == 0 || index - 1 >= lookup.size()) return std::nullopt;
  const Layer& above = lookup.at(index - 1);
  std::optional<std::uint64_t> candidate;
  if (is_container_kind(above.kind)) {
    candidate = above.id;
  } else {
    candidate = above.parent;
  }
  if (!candidate) return std::nullopt;
  const std::optional<std::size_t> at = lookup.index_of(*candidate);
  if (!at) return std::nullopt;
  const Layer& container = lookup.at(*at);
  if (not_normal && is_guide_or_mask(container.kind)) return container.parent;
  if (count_ancestors(lookup, *at, kMaxContainerAncestors) >= kMaxContainerAncestors) {
    return container.parent;
  }
  return candidate;
}

std::optional<std::uint64_t> container_of_kind(const Timeline& timeline, std::size_t index,
                                               LayerKind kind) {
  const std::optional<std::uint64_t> found = container_at(timeline, index, false);
  if (!found) return std::nullopt;
  const LayerLookup lookup(timeline);
  const std::optional<std::size_t> at = lookup.index_of(*found);
  if (!at || lookup.at(*at).kind != kind) return std::nullopt;
  return found;
}

// Whether the layer with id `container`, found at `container_index`, may
// hold the layer at `index`, whose neighbour above is already repaired.
bool valid_container(const LayerLookup& lookup, std::size_t index, std::uint64_t container,
                     std::size_t container_index) {
  if (container_index >= index) return false;
  const Layer& holder = lookup.at(container_index);
  const Layer& above = lookup.at(index - 1);
  if (is_guide_or_mask(holder.kind)) {
    return lookup.at(index).kind == LayerKind::Normal &&
           (above.id == container || above.parent == container);
  }
  if (holder.kind == LayerKind::Folder) {
    return count_ancestors(lookup, container_index, kMaxContainerAncestors) <=
               kMaxContainerAncestors &&
           (above.id == container || inside(lookup, index - 1, container));
  }
  return false;
}

// The nearest valid container among the layer's parent and its ancestors.
std::optional<std::uint64_t> repaired_parent(const LayerLookup& lookup, std::size_t index) {
  std::optional<std::uint64_t> candidate = lookup.at(index).parent;
  for (std::uint32_t tried = 0; candidate && tried <= kRepairAncestors; ++tried) {
    const std::optional<std::size_t> at = lookup.index_of(*candidate);
    if (!at) return std::nullopt;
    if (valid_container(lookup, index, *candidate, *at)) return candidate;
    candidate = lookup.at(*at).parent;
  }
  return std::nullopt;
}

}  // namespace

const Layer* find_layer(const Timeline& timeline, std::uint64_t id) {
  for (const Shared<Layer>& layer : timeline.layers)
    if (layer->id == id) return layer.get();
  return nullptr;
}

const Symbol* find_symbol(const Document& document, std::uint64_t id) {
  for (const Shared<Symbol>& symbol : document.library)
    if (symbol->id == id) return symbol.get();
  return nullptr;
}

// ---- Keyframes

std::optional<std::size_t> keyframe_slot_at(const Layer& layer, std::uint32_t frame) {
  const std::vector<Shared<Keyframe>>& keyframes = layer.keyframes;
  const auto after = std::partition_point(
      keyframes.begin(), keyframes.end(),
      [frame](const Shared<Keyframe>& keyframe) { return keyframe->start <= frame; });
  if (after == keyframes.begin()) return std::nullopt;
  const auto candidate = after - 1;
  if (frame >= keyframe_end(**candidate)) return std::nullopt;
  return static_cast<std::size_t>(candidate - keyframes.begin());
}

const Keyframe* keyframe_at(const Layer& layer, std::uint32_t frame) {
  const std::optional<std::size_t> slot = keyframe_slot_at(layer, frame);
  return slot ? layer.keyframes[*slot].get() : nullptr;
}

void fix_layer_keyframes(Layer& layer) {
  std::vector<Shared<Keyframe>>& keyframes = layer.keyframes;
  for (Shared<Keyframe>& keyframe : keyframes) {
    if (!keyframe->motion) continue;
    if (!keyframe->tween && motion_is_normalized(*keyframe->motion)) continue;
    Keyframe& open = keyframe_make_mut(keyframe);
    open.tween.reset();
    motion_normalize(*open.motion);
  }

  const auto by_start = [](const Shared<Keyframe>& a, const Shared<Keyframe>& b) {
    return a->start < b->start;
  };
  if (!std::ranges::is_sorted(keyframes, by_start)) std::ranges::stable_sort(keyframes, by_start);
  // Of keyframes sharing a start, the first (in the order before sorting) stays.
  const auto dropped = std::ranges::unique(
      keyframes,
      [](const Shared<Keyframe>& a, const Shared<Keyframe>& b) { return a->start == b->start; });
  keyframes.erase(dropped.begin(), dropped.end());

  for (std::size_t i = 0; i < keyframes.size(); ++i) {
    const Keyframe& keyframe = *keyframes[i];
    std::uint32_t duration = std::max<std::uint32_t>(keyframe.duration, 1);
    if (i + 1 < keyframes.size()) {
      duration = std::min(duration, keyframes[i + 1]->start - keyframe.start);
    }
    if (duration != keyframe.duration) keyframe_make_mut(keyframes[i]).duration = duration;
  }
}

// ---- Lengths

std::uint32_t timeline_frame_count(const Timeline& timeline) {
  std::uint32_t count = 1;
  for (const Shared<Layer>& layer : timeline.layers) {
    if (!layer->keyframes.empty()) count = std::max(count, keyframe_end(*layer->keyframes.back()));
  }
  return count;
}

std::uint32_t document_frame_count(const Document& doc) {
  if (doc.scenes.empty()) return 1;
  std::uint32_t total = 0;
  for (const Shared<Scene>& scene : doc.scenes) {
    total = saturating_add(total, timeline_frame_count(scene->timeline));
  }
  return total;
}

std::uint32_t scene_start_frame(const Document& doc, std::size_t scene) {
  const std::size_t before = std::min(scene, doc.scenes.size());
  std::uint32_t start = 0;
  for (std::size_t i = 0; i < before; ++i) {
    start = saturating_add(start, timeline_frame_count(doc.scenes[i]->timeline));
  }
  return start;
}

SceneFrame scene_at_global_frame(const Document& doc, std::uint32_t frame) {
  if (doc.scenes.empty()) return {};
  std::uint32_t length = 1;
  for (std::size_t i = 0; i < doc.scenes.size(); ++i) {
    length = timeline_frame_count(doc.scenes[i]->timeline);
    if (frame < length) return {i, frame};
    frame -= length;
  }
  return {doc.scenes.size() - 1, length - 1};
}

Timeline& scene_timeline_mut(Document& doc, std::size_t scene) {
  if (doc.scenes.empty()) {
    Scene first;
    first.name = "Scene 1";
    doc.scenes.push_back(Shared<Scene>::make(std::move(first)));
  }
  return scene_make_mut(doc.scenes[std::min(scene, doc.scenes.size() - 1)]).timeline;
}

// ---- Layer containment

std::optional<std::uint64_t> mask_layer_above(const Timeline& timeline, std::size_t index) {
  return container_of_kind(timeline, index, LayerKind::Mask);
}

std::optional<std::uint64_t> guide_layer_above(const Timeline& timeline, std::size_t index) {
  return container_of_kind(timeline, index, LayerKind::Guide);
}

std::optional<std::uint64_t> layer_parent_at(const Timeline& timeline, std::size_t index,
                                             bool not_normal) {
  return container_at(timeline, index, not_normal);
}

std::optional<std::uint64_t> enclosing_folder(const Timeline& timeline, std::size_t index) {
  const LayerLookup lookup(timeline);
  const std::optional<std::size_t> folder =
      folder_ancestor(lookup, index, [](const Layer&) { return true; });
  if (!folder) return std::nullopt;
  return lookup.at(*folder).id;
}

bool layer_is_inside_folder(const Timeline& timeline, std::size_t index, std::uint64_t container) {
  return inside(LayerLookup(timeline), index, container);
}

LayerSpan layer_folder_span(const Timeline& timeline, std::size_t index) {
  const LayerLookup lookup(timeline, true);
  if (index >= lookup.size()) return {index, index};
  const std::uint64_t container = lookup.at(index).id;
  std::size_t end = index + 1;
  while (end < lookup.size() && inside(lookup, end, container))
    ++end;
  return {index, end};
}

std::uint32_t layer_depth(const Timeline& timeline, std::size_t index) {
  const LayerLookup lookup(timeline);
  if (index >= lookup.size()) return 0;
  return std::min(count_ancestors(lookup, index, kMaxAncestorSteps), kMaxAncestorSteps);
}

bool layer_hidden_by_folder(const Timeline& timeline, std::size_t index) {
  const LayerLookup lookup(timeline);
  return folder_ancestor(lookup, index, [](const Layer& folder) { return !folder.visible; })
      .has_value();
}

bool layer_locked_by_folder(const Timeline& timeline, std::uint64_t layer_id) {
  const LayerLookup lookup(timeline);
  const std::optional<std::size_t> index = lookup.index_of(layer_id);
  if (!index) return false;
  return folder_ancestor(lookup, *index, [](const Layer& folder) { return folder.locked; })
      .has_value();
}

void repair_layer_parents(Timeline& timeline) {
  camera_layer_repair(timeline);

  std::vector<Shared<Layer>>& layers = timeline.layers;
  // The follower's own link cannot change the check's answer: any walk that
  // reaches the follower has by then found the loop or the height it looks
  // for. So a link is checked in place, as if cleared first, and the layer
  // is copied only to drop it.
  for (Shared<Layer>& slot : layers) {
    const Layer& layer = *slot;
    if (!layer.rig_parent) continue;
    if (layer_parent_check(timeline, layer.id, *layer.rig_parent) != LayerParentCheck::allowed) {
      layer_make_mut(slot).rig_parent.reset();
    }
  }

  // Top down, so each layer sees its neighbour above already repaired. Ids
  // and order stay put below, so one index serves the whole pass.
  const LayerLookup lookup(timeline, true);
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (!layers[i]->parent) continue;
    const std::optional<std::uint64_t> parent = repaired_parent(lookup, i);
    if (parent != layers[i]->parent) layer_make_mut(layers[i]).parent = parent;
  }
}

}  // namespace kestrova
