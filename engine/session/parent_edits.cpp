#include "engine/session/parent_edits.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "doc/equality.hpp"
#include "doc/frame_compose.hpp"
#include "doc/layer_parenting.hpp"
#include "doc/motion_eval.hpp"
#include "doc/timeline_query.hpp"
#include "engine/session/edit_context.hpp"
#include "engine/session/engine.hpp"

namespace kestrova {
namespace {

constexpr float kSingularDeterminant = 1e-12f;

std::optional<std::size_t> layer_index(const Timeline& timeline, std::uint64_t id) {
  for (std::size_t i = 0; i < timeline.layers.size(); ++i)
    if (timeline.layers[i]->id == id) return i;
  return std::nullopt;
}

std::optional<std::vector<Shared<Element>>> shown_at(const Timeline& timeline, std::size_t index,
                                                     std::uint32_t frame, float rate) {
  if (index >= timeline.layers.size()) return std::nullopt;
  const Layer& layer = *timeline.layers[index];
  std::optional<GuidePolyline> guide;
  if (layer.parent) {
    const std::optional<std::size_t> up = layer_index(timeline, *layer.parent);
    if (up && timeline.layers[*up]->kind == LayerKind::Guide)
      guide = guide_paths_at_frame(*timeline.layers[*up], frame);
  }
  std::optional<KeyframeFrame> shown =
      layer_frame_elements_with_springs(layer, frame, guide ? &*guide : nullptr, rate);
  if (!shown) return std::nullopt;
  return std::move(*shown).layer_frame().elements;
}

const LayerElementsAtFrame& elements_at() {
  static const LayerElementsAtFrame kElementsAt = shown_at;
  return kElementsAt;
}

bool any_follows(const Timeline& timeline) {
  return std::any_of(timeline.layers.begin(), timeline.layers.end(),
                     [](const Shared<Layer>& l) { return l->rig_parent.has_value(); });
}

// Finds which recorded stage-space element, if any, an element still is:
// by pointer first, then by deep equality among the records of its id.
class StageMatch {
 public:
  explicit StageMatch(const std::vector<ParentedRecord>& records) : records_(records) {
    by_pointer_.reserve(records.size());
    by_id_.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      by_pointer_.emplace(records[i].stage.get(), i);
      by_id_.emplace(records[i].stage->id, i);
    }
  }

  std::optional<std::size_t> find(const Shared<Element>& element) const {
    if (auto hit = by_pointer_.find(element.get()); hit != by_pointer_.end()) return hit->second;
    auto [first, last] = by_id_.equal_range(element->id);
    for (auto it = first; it != last; ++it)
      if (element_eq(*records_[it->second].stage, *element)) return it->second;
    return std::nullopt;
  }

 private:
  const std::vector<ParentedRecord>& records_;
  std::unordered_map<const Element*, std::size_t> by_pointer_;
  std::unordered_multimap<std::uint64_t, std::size_t> by_id_;
};

void localize_entry(Engine& engine, const ParentedKeyframe& entry) {
  const Timeline& seen = *edited_timeline(engine).timeline;
  const Affine inverse = parent_inverse_or_identity(
      layer_parent_transform_in(engine.document, seen, entry.layer, entry.frame));

  CommandExpected<Timeline*> timeline = edited_timeline_mut(engine);
  if (!timeline) return;
  const std::optional<std::size_t> li = layer_index(**timeline, entry.layer);
  if (!li) return;
  Layer& layer = layer_make_mut((*timeline)->layers[*li]);

  std::optional<std::size_t> target;
  for (std::size_t k = 0; k < layer.keyframes.size() && !target; ++k)
    if (layer.keyframes[k]->start == entry.start) target = k;
  if (!target) target = keyframe_slot_at(layer, entry.frame);

  const StageMatch match(entry.records);
  for (std::size_t k = 0; k < layer.keyframes.size(); ++k) {
    const bool is_target = target == k;
    if (!is_target) {
      const auto& elements = layer.keyframes[k]->elements;
      const bool touched = std::any_of(elements.begin(), elements.end(),
                                       [&](const auto& e) { return match.find(e).has_value(); });
      if (!touched) continue;
    }
    Keyframe& keyframe = keyframe_make_mut(layer.keyframes[k]);
    for (Shared<Element>& slot : keyframe.elements) {
      if (const std::optional<std::size_t> m = match.find(slot)) {
        slot = entry.records[*m].original;
        continue;
      }
      if (!is_target) continue;
      const Affine local = affine_mul(inverse, slot->transform);
      if (!affine_is_finite(local)) continue;
      element_make_mut(slot).transform = local;
    }
  }
}

// Links that no longer pass the parent check, and layers whose link went
// away without the command asking: both read-only, so a command that left
// parenting alone copies nothing.
bool parent_links_need_work(const Timeline& timeline, const ParentCache& cache,
                            const std::vector<std::uint64_t>& reparented) {
  for (const Shared<Layer>& layer : timeline.layers) {
    if (layer->rig_parent &&
        layer_parent_check(timeline, layer->id, *layer->rig_parent) != LayerParentCheck::allowed)
      return true;
  }
  for (const ParentCacheEntry& entry : cache.entries) {
    if (!entry.rig_parent) continue;
    if (std::find(reparented.begin(), reparented.end(), entry.layer) != reparented.end()) continue;
    const std::optional<std::size_t> li = layer_index(timeline, entry.layer);
    if (li && !timeline.layers[*li]->rig_parent) return true;
  }
  return false;
}

void settle_links(Engine& engine, const ParentCache& cache) {
  if (!parent_links_need_work(*edited_timeline(engine).timeline, cache,
                              engine.in_flight.reparented_layers))
    return;
  CommandExpected<Timeline*> resolved = edited_timeline_mut(engine);
  if (!resolved) return;
  Timeline& timeline = **resolved;

  // A follower's own link never changes its check's answer (a walk that
  // reaches the follower has already found the loop or the height), so the
  // check runs in place and a layer is copied only to drop its link.
  for (Shared<Layer>& slot : timeline.layers) {
    if (!slot->rig_parent) continue;
    if (layer_parent_check(timeline, slot->id, *slot->rig_parent) != LayerParentCheck::allowed)
      layer_make_mut(slot).rig_parent.reset();
  }

  for (const ParentCacheEntry& entry : cache.entries) {
    if (!entry.rig_parent) continue;
    const auto& reparented = engine.in_flight.reparented_layers;
    if (std::find(reparented.begin(), reparented.end(), entry.layer) != reparented.end()) continue;
    const std::optional<std::size_t> li = layer_index(timeline, entry.layer);
    if (!li || timeline.layers[*li]->rig_parent) continue;
    layer_apply_affine(layer_make_mut(timeline.layers[*li]), entry.transform);
  }
}

}  // namespace

Affine layer_parent_transform_in(const Document& document, const Timeline& timeline,
                                 std::uint64_t layer, std::uint32_t frame) {
  return layer_parent_transform(timeline, layer, frame, document.stage.fps, elements_at());
}

Affine parent_inverse_or_identity(const Affine& parent) {
  const auto& [a, b, c, d, tx, ty] = parent.m;
  const float det = a * d - b * c;
  if (!std::isfinite(det) || std::fabs(det) < kSingularDeterminant) return Affine::identity();
  const float ia = d / det;
  const float ib = -b / det;
  const float ic = -c / det;
  const float id = a / det;
  const float itx = -(ia * tx + ic * ty);
  const float ity = -(ib * tx + id * ty);
  const Affine inverse{{ia, ib, ic, id, itx, ity}};
  return affine_is_finite(inverse) ? inverse : Affine::identity();
}

SavedParentState save_parent_state(Engine& engine) {
  SavedParentState saved{std::exchange(engine.in_flight.parented_queue, {}),
                         std::exchange(engine.in_flight.reparented_layers, {}),
                         std::exchange(engine.in_flight.parent_cache, std::nullopt)};
  const Timeline& timeline = *edited_timeline(engine).timeline;
  if (!any_follows(timeline)) return saved;
  const std::vector<Affine> transforms =
      layer_parent_transforms(timeline, engine.frame, engine.document.stage.fps, elements_at());
  ParentCache cache{engine.scene, engine.edit_path.size(), engine.frame, {}};
  cache.entries.reserve(timeline.layers.size());
  for (std::size_t i = 0; i < timeline.layers.size(); ++i) {
    const Layer& layer = *timeline.layers[i];
    cache.entries.push_back(
        {layer.rig_parent, layer.id, i < transforms.size() ? transforms[i] : Affine::identity()});
  }
  engine.in_flight.parent_cache = std::move(cache);
  return saved;
}

void queue_parented_keyframe(std::vector<ParentedKeyframe>& queue, std::uint64_t layer,
                             std::uint32_t frame, const Affine& parent, Keyframe& keyframe) {
  if (parent.is_identity()) return;
  const bool queued = std::any_of(queue.begin(), queue.end(), [&](const ParentedKeyframe& e) {
    return e.layer == layer && e.start == keyframe.start;
  });
  if (queued) return;
  ParentedKeyframe entry{{}, layer, keyframe.start, frame};
  entry.records.reserve(keyframe.elements.size());
  for (Shared<Element>& slot : keyframe.elements) {
    Element copy = *slot;
    copy.transform = affine_mul(parent, copy.transform);
    Shared<Element> stage = make_shared_record<Element>(std::move(copy));
    entry.records.push_back({std::exchange(slot, stage), stage});
  }
  queue.push_back(std::move(entry));
}

Affine layer_parent_transform_now(const Engine& engine, std::uint64_t layer) {
  if (const std::optional<ParentCache>& cache = engine.in_flight.parent_cache;
      cache && cache->scene == engine.scene && cache->depth == engine.edit_path.size() &&
      cache->frame == engine.frame) {
    for (const ParentCacheEntry& entry : cache->entries)
      if (entry.layer == layer) return entry.transform;
  }
  const Timeline& timeline = *edited_timeline(engine).timeline;
  const std::optional<std::size_t> li = layer_index(timeline, layer);
  if (!li || !timeline.layers[*li]->rig_parent) return Affine::identity();
  return layer_parent_transform_in(engine.document, timeline, layer, engine.frame);
}

void localize_parented_edits(Engine& engine) {
  std::vector<ParentedKeyframe> queue = std::exchange(engine.in_flight.parented_queue, {});
  for (const ParentedKeyframe& entry : queue)
    localize_entry(engine, entry);
}

void settle_parent_state(Engine& engine, SavedParentState saved) {
  localize_parented_edits(engine);
  const std::optional<ParentCache> cache =
      std::exchange(engine.in_flight.parent_cache, std::nullopt);
  if (cache && cache->scene == engine.scene && cache->depth == engine.edit_path.size())
    settle_links(engine, *cache);
  engine.in_flight.parent_cache = std::move(saved.parent_cache);
  engine.in_flight.parented_queue = std::move(saved.parented_queue);
  engine.in_flight.reparented_layers = std::move(saved.reparented_layers);
}

}  // namespace kestrova
