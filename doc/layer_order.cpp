#include "doc/layer_order.hpp"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "doc/document.hpp"
#include "doc/timeline_query.hpp"

namespace kestrova {
namespace {

using Layers = std::vector<Shared<Layer>>;

bool is_mask_or_guide(LayerKind kind) {
  return kind == LayerKind::Mask || kind == LayerKind::Guide;
}

// Moves [first, end) so that it starts at `to` (to <= first) or ends at `to`
// (to >= end).
void move_range(Layers& layers, std::size_t first, std::size_t end, std::size_t to) {
  const auto at = [&](std::size_t i) { return layers.begin() + static_cast<std::ptrdiff_t>(i); };
  if (to < first) std::rotate(at(to), at(first), at(end));
  if (to > end) std::rotate(at(first), at(end), at(to));
}

void set_parent(Shared<Layer>& slot, std::optional<std::uint64_t> parent) {
  if (slot->parent != parent) layer_make_mut(slot).parent = parent;
}

struct Placement {
  std::size_t insert_at = 0;
  std::optional<std::uint64_t> parent;
  bool unchanged = false;  // the target lies in the one block that moves
};

std::expected<Placement, LayerMoveError> placement_for(const Timeline& timeline,
                                                       const std::vector<LayerSpan>& blocks,
                                                       LayerMoveMode mode, std::uint64_t target) {
  Placement out;
  if (mode == LayerMoveMode::bottom) {
    out.insert_at = timeline.layers.size();
    return out;
  }
  const std::optional<std::size_t> found = layer_index_of(timeline, target);
  if (!found) return std::unexpected(LayerMoveError{LayerMoveRefusal::missing, target});
  std::size_t at = *found;
  const auto holding = std::ranges::find_if(
      blocks, [at](const LayerSpan& b) { return at >= b.first && at < b.end; });
  if (mode == LayerMoveMode::into) {
    if (timeline.layers[at]->kind != LayerKind::Folder)
      return std::unexpected(LayerMoveError{LayerMoveRefusal::not_a_folder, target});
    if (holding != blocks.end())
      return std::unexpected(LayerMoveError{LayerMoveRefusal::into_itself, target});
    out.insert_at = at + 1;
    out.parent = target;
    return out;
  }
  if (holding != blocks.end()) {
    if (blocks.size() == 1) {
      out.unchanged = true;
      return out;
    }
    at = holding->first;  // the block stands for the target
  }
  out.insert_at = mode == LayerMoveMode::before ? at : layer_folder_span(timeline, at).end;
  out.parent = timeline.layers[at]->parent;
  return out;
}

std::expected<void, LayerMoveError> check_blocks(const Timeline& timeline,
                                                 const std::vector<LayerSpan>& blocks,
                                                 std::optional<std::uint64_t> parent) {
  std::uint32_t depth = 0;
  bool under_mask = false;
  if (parent) {
    const std::optional<std::size_t> at = layer_index_of(timeline, *parent);
    if (!at) return std::unexpected(LayerMoveError{LayerMoveRefusal::missing, *parent});
    depth = layer_depth(timeline, *at) + 1;
    under_mask = is_mask_or_guide(timeline.layers[*at]->kind);
  }
  for (const LayerSpan& block : blocks) {
    const Layer& top = *timeline.layers[block.first];
    if (under_mask && top.kind != LayerKind::Normal)
      return std::unexpected(LayerMoveError{LayerMoveRefusal::not_normal, top.id});
    const std::uint32_t top_depth = layer_depth(timeline, block.first);
    std::uint32_t inner = 0;
    for (std::size_t i = block.first; i < block.end; ++i) {
      const std::uint32_t d = layer_depth(timeline, i);
      if (d > top_depth) inner = std::max(inner, d - top_depth);
    }
    if (depth + inner >= kMaxLayerNesting)
      return std::unexpected(LayerMoveError{LayerMoveRefusal::too_deep, top.id});
  }
  return {};
}

}  // namespace

std::optional<std::size_t> layer_index_of(const Timeline& timeline, std::uint64_t id) {
  for (std::size_t i = 0; i < timeline.layers.size(); ++i)
    if (timeline.layers[i]->id == id) return i;
  return std::nullopt;
}

std::vector<std::uint64_t> outermost_listed_layers(const Timeline& timeline,
                                                   std::span<const std::uint64_t> ids) {
  const std::unordered_set<std::uint64_t> listed(ids.begin(), ids.end());
  std::vector<std::uint64_t> out;
  std::size_t block_end = 0;
  for (std::size_t i = 0; i < timeline.layers.size(); ++i) {
    if (i < block_end || !listed.contains(timeline.layers[i]->id)) continue;
    out.push_back(timeline.layers[i]->id);
    block_end = layer_folder_span(timeline, i).end;
  }
  return out;
}

void drop_camera_from_list(std::vector<std::uint64_t>& ids, const Timeline& timeline) {
  std::erase_if(ids, [&](std::uint64_t id) {
    const Layer* layer = find_layer(timeline, id);
    return !layer || layer->kind == LayerKind::Camera;
  });
}

std::expected<LayerMoveResult, LayerMoveError> move_layer_blocks(Timeline& timeline,
                                                                 std::span<const std::uint64_t> ids,
                                                                 LayerMoveMode mode,
                                                                 std::uint64_t target) {
  std::vector<LayerSpan> blocks;
  for (std::uint64_t id : ids) {
    const std::optional<std::size_t> at = layer_index_of(timeline, id);
    if (!at) return std::unexpected(LayerMoveError{LayerMoveRefusal::missing, id});
    if (timeline.layers[*at]->kind == LayerKind::Camera)
      return std::unexpected(LayerMoveError{LayerMoveRefusal::camera, id});
    blocks.push_back(layer_folder_span(timeline, *at));
  }
  if (blocks.empty()) return LayerMoveResult{};
  auto placed = placement_for(timeline, blocks, mode, target);
  if (!placed) return std::unexpected(placed.error());
  if (placed->unchanged) {
    const std::size_t first = blocks.front().first;
    return LayerMoveResult{first, timeline.layers[first]->parent};
  }
  if (auto ok = check_blocks(timeline, blocks, placed->parent); !ok)
    return std::unexpected(ok.error());

  const std::size_t wanted = placed->insert_at;
  std::size_t insert_at = wanted;
  for (const LayerSpan& block : blocks)
    insert_at -= std::min(block.end, std::max(wanted, block.first)) - block.first;
  Layers moving;
  for (const LayerSpan& block : blocks) {
    for (std::size_t i = block.first; i < block.end; ++i)
      moving.push_back(timeline.layers[i]);
    set_parent(moving[moving.size() - (block.end - block.first)], placed->parent);
  }
  for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) {
    timeline.layers.erase(timeline.layers.begin() + static_cast<std::ptrdiff_t>(block->first),
                          timeline.layers.begin() + static_cast<std::ptrdiff_t>(block->end));
  }
  insert_at = std::min(insert_at, timeline.layers.size());
  timeline.layers.insert(timeline.layers.begin() + static_cast<std::ptrdiff_t>(insert_at),
                         moving.begin(), moving.end());
  repair_layer_parents(timeline);
  const std::size_t first = layer_index_of(timeline, ids.front()).value_or(0);
  return LayerMoveResult{first, timeline.layers[first]->parent};
}

namespace {

std::size_t step_block(Timeline& timeline, std::size_t index, int direction) {
  Layers& layers = timeline.layers;
  const LayerSpan block = layer_folder_span(timeline, index);
  const std::optional<std::uint64_t> parent = layers[index]->parent;
  const Layer* holder = parent ? find_layer(timeline, *parent) : nullptr;
  const std::optional<std::uint64_t> grand = holder ? holder->parent : std::nullopt;
  if (direction > 0) {
    if (block.end < layers.size() && layers[block.end]->parent == parent) {
      const std::size_t sibling_end = layer_folder_span(timeline, block.end).end;
      move_range(layers, block.first, block.end, sibling_end);
      return index + (sibling_end - block.end);
    }
    if (parent) set_parent(layers[index], grand);
    return index;
  }
  if (index == 0) return index;
  if (parent && layers[index - 1]->id == *parent) {
    set_parent(layers[index], grand);
    move_range(layers, block.first, block.end, index - 1);
    return index - 1;
  }
  std::size_t k = index - 1;
  for (std::uint32_t step = 0;
       step < kMaxLayerNesting && layers[k]->parent && layers[k]->parent != parent; ++step) {
    const std::optional<std::size_t> up = layer_index_of(timeline, *layers[k]->parent);
    if (!up || *up >= k) break;
    k = *up;
  }
  move_range(layers, block.first, block.end, k);
  return k;
}

}  // namespace

std::size_t step_layer_at(Timeline& timeline, std::size_t index, int direction) {
  Layers& layers = timeline.layers;
  if (index >= layers.size()) return index;
  const std::uint64_t id = layers[index]->id;
  const LayerKind kind = layers[index]->kind;
  if (kind == LayerKind::Camera) return index;
  if (kind == LayerKind::Mask || kind == LayerKind::Folder) {
    step_block(timeline, index, direction);
  } else {
    const bool up = direction < 0;
    if (up ? index == 0 : index + 1 >= layers.size()) return index;
    const std::size_t other = up ? index - 1 : index + 1;
    // The camera keeps the top row.
    if (layers[other]->kind == LayerKind::Camera) return index;
    std::swap(layers[index], layers[other]);
    set_parent(layers[other], layer_parent_at(timeline, other, kind != LayerKind::Normal));
  }
  repair_layer_parents(timeline);
  return layer_index_of(timeline, id).value_or(index);
}

}  // namespace kestrova
