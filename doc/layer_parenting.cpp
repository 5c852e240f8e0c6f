#include "doc/layer_parenting.hpp"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "doc/document.hpp"

namespace kestrova {
namespace {

// Finds layers by id, the first one when ids repeat. Short lists are
// scanned; long ones get a map so a check stays linear in the layer count.
class LayerLookup {
 public:
  explicit LayerLookup(const Timeline& timeline) : layers_(timeline.layers) {
    if (layers_.size() <= kScanLimit) return;
    index_.reserve(layers_.size());
    for (std::size_t i = 0; i < layers_.size(); ++i)
      index_.try_emplace(layers_[i]->id, i);
  }

  const Layer* find(std::uint64_t id) const {
    const std::optional<std::size_t> index = find_index(id);
    return index ? layers_[*index].get() : nullptr;
  }

  std::optional<std::size_t> find_index(std::uint64_t id) const {
    if (layers_.size() <= kScanLimit) {
      for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i]->id == id) return i;
      }
      return std::nullopt;
    }
    const auto it = index_.find(id);
    if (it == index_.end()) return std::nullopt;
    return it->second;
  }

  const std::vector<Shared<Layer>>& layers() const { return layers_; }

 private:
  static constexpr std::size_t kScanLimit = 16;
  const std::vector<Shared<Layer>>& layers_;
  std::unordered_map<std::uint64_t, std::size_t> index_;
};

bool can_follow(LayerKind kind) {
  return kind == LayerKind::Normal || kind == LayerKind::Mask;
}

bool can_lead(LayerKind kind) {
  return kind == LayerKind::Normal || kind == LayerKind::Mask || kind == LayerKind::Armature;
}

std::vector<std::uint64_t> chain_from(const LayerLookup& lookup, const Layer& from) {
  std::vector<std::uint64_t> chain;
  const Layer* at = &from;
  while (chain.size() < kMaxParentChain && at->rig_parent) {
    const std::uint64_t next = *at->rig_parent;
    if (next == from.id || std::ranges::find(chain, next) != chain.end()) break;
    chain.push_back(next);
    at = lookup.find(next);
    if (!at) break;
  }
  return chain;
}

// The largest position (from 1) `id` holds in the parent chain of any layer;
// 0 when no layer follows it. A walk that repeats an id before reaching `id`
// is in a loop without it, so the walk needs no repeat check of its own: the
// position cap ends it.
std::size_t height_below(const LayerLookup& lookup, std::uint64_t id) {
  std::size_t height = 0;
  for (const Shared<Layer>& start : lookup.layers()) {
    if (start->id == id) continue;
    const Layer* at = start.get();
    for (std::size_t position = 1; position <= kMaxParentChain && at->rig_parent; ++position) {
      const std::uint64_t next = *at->rig_parent;
      if (next == start->id) break;
      if (next == id) {
        height = std::max(height, position);
        break;
      }
      at = lookup.find(next);
      if (!at) break;
    }
    if (height == kMaxParentChain) break;
  }
  return height;
}

// One frame's lead and parent transforms, each worked out once per layer.
class FrameTransforms {
 public:
  FrameTransforms(const Timeline& timeline, std::uint32_t frame, float frame_rate,
                  const LayerElementsAtFrame& elements_at)
      : timeline_(timeline),
        lookup_(timeline),
        frame_(frame),
        frame_rate_(frame_rate),
        elements_at_(elements_at),
        lead_(timeline.layers.size()),
        parent_(timeline.layers.size()) {}

  const LayerLookup& lookup() const { return lookup_; }

  const Affine& lead(std::size_t index) {
    std::optional<Affine>& slot = lead_[index];
    if (!slot) slot = lead_of(index);
    return *slot;
  }

  // A looping chain is cut by the depth: each level adds one, and the
  // identity answers at kMaxParentChain. The vector never grows, so the
  // reference stays valid through the recursion.
  const Affine& parent(std::size_t index, std::size_t depth) {
    std::optional<Affine>& slot = parent_[index];
    if (slot) return *slot;
    // A loop's deeper levels may have filled the slot meanwhile; the value
    // worked out at this level replaces theirs.
    slot = parent_of(index, depth);
    return *slot;
  }

 private:
  Affine lead_of(std::size_t index) const {
    if (!can_lead(timeline_.layers[index]->kind)) return Affine::identity();
    const std::optional<std::vector<Shared<Element>>> elements =
        elements_at_ ? elements_at_(timeline_, index, frame_, frame_rate_) : std::nullopt;
    if (!elements || elements->empty() || !elements->front()) return Affine::identity();
    const Affine& transform = elements->front()->transform;
    return affine_is_finite(transform) ? transform : Affine::identity();
  }

  Affine parent_of(std::size_t index, std::size_t depth) {
    const Layer& layer = *timeline_.layers[index];
    if (!can_follow(layer.kind) || !layer.rig_parent || *layer.rig_parent == layer.id ||
        depth >= kMaxParentChain) {
      return Affine::identity();
    }
    const std::optional<std::size_t> lead_index = lookup_.find_index(*layer.rig_parent);
    if (!lead_index) return Affine::identity();
    const Affine lead_transform = lead(*lead_index);
    const Affine& above = parent(*lead_index, depth + 1);
    return finite_or_identity(affine_mul(above, lead_transform));
  }

  static Affine finite_or_identity(const Affine& t) {
    return affine_is_finite(t) ? t : Affine::identity();
  }

  const Timeline& timeline_;
  LayerLookup lookup_;
  std::uint32_t frame_;
  float frame_rate_;
  const LayerElementsAtFrame& elements_at_;
  std::vector<std::optional<Affine>> lead_;
  std::vector<std::optional<Affine>> parent_;
};

}  // namespace

LayerParentCheck layer_parent_check(const Timeline& timeline, std::uint64_t child,
                                    std::uint64_t parent) {
  const LayerLookup lookup(timeline);
  const Layer* follower = lookup.find(child);
  const Layer* lead = lookup.find(parent);
  if (!follower || !lead) return LayerParentCheck::missing;
  if (child == parent) return LayerParentCheck::itself;
  if (!can_follow(follower->kind)) return LayerParentCheck::cannot_follow;
  if (!can_lead(lead->kind)) return LayerParentCheck::cannot_lead;
  const std::vector<std::uint64_t> chain = chain_from(lookup, *lead);
  if (std::ranges::find(chain, child) != chain.end()) return LayerParentCheck::loop;
  if (chain.size() + height_below(lookup, child) + 1 > kMaxParentChain) {
    return LayerParentCheck::too_long;
  }
  return LayerParentCheck::allowed;
}

std::string_view layer_parent_check_reason(LayerParentCheck result) {
  switch (result) {
    case LayerParentCheck::missing:
      return "no such layer on this timeline";
    case LayerParentCheck::itself:
      return "a layer can't be its own parent";
    case LayerParentCheck::loop:
      return "that layer already follows this one: a layer can't be parented to a layer that "
             "follows it";
    case LayerParentCheck::cannot_follow:
      return "only normal and mask layers can follow a parent layer (folders, guides, the camera "
             "and armature layers can't)";
    case LayerParentCheck::cannot_lead:
      return "a folder, guide or camera layer has no object to follow: pick a layer with artwork "
             "as the parent";
    case LayerParentCheck::too_long:
      return "that chain of parent layers would be too long";
    case LayerParentCheck::allowed:
      break;
  }
  return {};
}

std::vector<std::uint64_t> layer_parent_chain(const Timeline& timeline, std::uint64_t layer) {
  const LayerLookup lookup(timeline);
  const Layer* from = lookup.find(layer);
  if (!from) return {};
  return chain_from(lookup, *from);
}

std::vector<std::uint64_t> layer_children(const Timeline& timeline, std::uint64_t layer) {
  std::vector<std::uint64_t> children;
  for (const Shared<Layer>& l : timeline.layers) {
    if (l->rig_parent == layer) children.push_back(l->id);
  }
  return children;
}

Affine layer_lead_transform(const Timeline& timeline, std::size_t index, std::uint32_t frame,
                            float frame_rate, const LayerElementsAtFrame& elements_at) {
  if (index >= timeline.layers.size()) return Affine::identity();
  FrameTransforms transforms(timeline, frame, frame_rate, elements_at);
  return transforms.lead(index);
}

Affine layer_parent_transform(const Timeline& timeline, std::uint64_t layer, std::uint32_t frame,
                              float frame_rate, const LayerElementsAtFrame& elements_at) {
  FrameTransforms transforms(timeline, frame, frame_rate, elements_at);
  const std::optional<std::size_t> index = transforms.lookup().find_index(layer);
  return index ? transforms.parent(*index, 0) : Affine::identity();
}

std::vector<Affine> layer_parent_transforms(const Timeline& timeline, std::uint32_t frame,
                                            float frame_rate,
                                            const LayerElementsAtFrame& elements_at) {
  FrameTransforms transforms(timeline, frame, frame_rate, elements_at);
  std::vector<Affine> out;
  out.reserve(timeline.layers.size());
  for (std::size_t i = 0; i < timeline.layers.size(); ++i)
    out.push_back(transforms.parent(i, 0));
  return out;
}

Affine layer_follow_transform(const Timeline& timeline, std::uint64_t layer, std::uint32_t frame,
                              float frame_rate, const LayerElementsAtFrame& elements_at) {
  FrameTransforms transforms(timeline, frame, frame_rate, elements_at);
  const std::optional<std::size_t> index = transforms.lookup().find_index(layer);
  if (!index) return Affine::identity();
  const Affine lead = transforms.lead(*index);
  const Affine follow = affine_mul(transforms.parent(*index, 0), lead);
  return affine_is_finite(follow) ? follow : Affine::identity();
}

void camera_layer_repair(Timeline& timeline) {
  std::vector<Shared<Layer>>& layers = timeline.layers;
  const auto first = std::ranges::find_if(
      layers, [](const Shared<Layer>& layer) { return layer->kind == LayerKind::Camera; });
  if (first == layers.end()) return;
  std::rotate(layers.begin(), first, first + 1);
  if (layers[0]->parent) layer_make_mut(layers[0]).parent.reset();
  for (std::size_t i = 1; i < layers.size(); ++i) {
    if (layers[i]->kind == LayerKind::Camera) layer_make_mut(layers[i]).kind = LayerKind::Normal;
  }
}

}  // namespace kestrova
