#include "doc/draw_order.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <unordered_map>

#include "base/saturate.hpp"
#include "doc/camera_view.hpp"
#include "doc/document.hpp"
#include "doc/timeline_query.hpp"
#include "geom/orderings.hpp"

namespace kestrova {
namespace {

float depth_held(float depth) {
  if (!std::isfinite(depth)) return 0;
  return std::clamp(depth, kLayerDepthMin, kLayerDepthMax);
}

float depth_at(const Layer& layer, std::uint32_t frame) {
  const std::vector<DepthKey>& keys = layer.depth_keys;
  if (keys.empty()) return depth_held(layer.depth);
  const auto after = std::ranges::upper_bound(keys, frame, {}, &DepthKey::frame);
  if (after == keys.begin()) return depth_held(keys.front().depth);
  if (after == keys.end()) return depth_held(keys.back().depth);
  const DepthKey& a = *(after - 1);
  const DepthKey& b = *after;
  if (!(a.frame < b.frame)) return depth_held(a.depth);
  const float along = static_cast<float>(frame - a.frame);
  const float span = static_cast<float>(b.frame - a.frame);
  return depth_held(a.depth + (b.depth - a.depth) * along / span);
}

bool all_depths_zero(const Timeline& timeline) {
  return std::ranges::all_of(timeline.layers, [](const Shared<Layer>& layer) {
    return layer->depth == 0 && std::ranges::all_of(layer->depth_keys, [](const DepthKey& key) {
             return key.depth == 0;
           });
  });
}

// The layer whose depth `layer` draws at: its mask when it is masked.
const Layer& depth_source(const Layer& layer, const Layer* mask) {
  return mask && mask->kind == LayerKind::Mask ? *mask : layer;
}

}  // namespace

float layer_draw_depth(const Timeline& timeline, std::size_t index, std::uint32_t frame) {
  if (index >= timeline.layers.size()) return 0;
  const Layer& layer = *timeline.layers[index];
  const Layer* container = layer.parent ? find_layer(timeline, *layer.parent) : nullptr;
  return depth_at(depth_source(layer, container), frame);
}

std::vector<std::size_t> layer_draw_order(const Timeline& timeline, std::uint32_t frame) {
  const std::vector<Shared<Layer>>& layers = timeline.layers;
  const std::size_t n = layers.size();
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i)
    order[i] = n - 1 - i;
  if (all_depths_zero(timeline)) return order;

  // One lookup of mask layers by id for the whole timeline; the first layer
  // of a repeated id wins, as in every other lookup by id.
  std::unordered_map<std::uint64_t, const Layer*> by_id;
  by_id.reserve(n);
  for (const Shared<Layer>& layer : layers)
    by_id.try_emplace(layer->id, layer.get());

  std::vector<float> depth(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Layer& layer = *layers[i];
    const Layer* container = nullptr;
    if (layer.parent) {
      const auto it = by_id.find(*layer.parent);
      if (it != by_id.end()) container = it->second;
    }
    depth[i] = depth_at(depth_source(layer, container), frame);
  }
  stable_sort_by(std::span<std::size_t>(order), [&](std::size_t a, std::size_t b) {
    return total_order_less(depth[b], depth[a]);
  });
  return order;
}

void depth_keys_set(std::vector<DepthKey>& keys, std::uint32_t frame, float depth) {
  const float held = depth_held(depth);
  const auto at = std::ranges::lower_bound(keys, frame, {}, &DepthKey::frame);
  if (at != keys.end() && at->frame == frame) {
    at->depth = held;
    return;
  }
  keys.insert(at, DepthKey{frame, held});
}

std::optional<ShapeTweenAt> shape_tween_at(const Layer& layer, std::uint32_t frame) {
  const std::optional<std::size_t> slot = keyframe_slot_at(layer, frame);
  if (!slot) return std::nullopt;
  const std::vector<Shared<Keyframe>>& keyframes = layer.keyframes;
  const auto end_of = [](const Keyframe& k) {
    return saturating_add(k.start, std::max<std::uint32_t>(k.duration, 1));
  };
  const auto is_shape_tween = [](const Keyframe& k) {
    return k.tween && k.tween->kind == TweenKind::Shape;
  };

  const std::size_t i = *slot;
  const Keyframe& here = *keyframes[i];
  if (is_shape_tween(here) && !here.motion && i + 1 < keyframes.size() &&
      keyframes[i + 1]->start == end_of(here)) {
    return ShapeTweenAt{i, false};
  }
  if (frame == here.start && i > 0) {
    const Keyframe& before = *keyframes[i - 1];
    if (is_shape_tween(before) && end_of(before) == frame) return ShapeTweenAt{i - 1, true};
  }
  return std::nullopt;
}

}  // namespace kestrova
