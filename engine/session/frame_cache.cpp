#include "engine/session/frame_cache.hpp"

#include <algorithm>

namespace kestrova {
namespace {

void forget(FrameCache& cache, std::unordered_map<std::uint64_t, FrameCache::Entry>::iterator it) {
  const FrameImage& image = *it->second.image;
  cache.cpu_bytes -= std::min(cache.cpu_bytes, frame_image_cpu_bytes(image));
  cache.gpu_bytes -= std::min(cache.gpu_bytes, frame_image_gpu_bytes(image));
  cache.by_tick.erase(it->second.tick);
  cache.gpu_by_tick.erase(it->second.tick);
  cache.images.erase(it);
}

// Moves the entry to the newest tick; the index nodes are reused, so a hit
// allocates nothing.
void restamp(std::map<std::uint64_t, std::uint64_t>& index, std::uint64_t from, std::uint64_t to) {
  auto node = index.extract(from);
  if (node.empty()) return;
  node.key() = to;
  index.insert(std::move(node));
}

void stamp(FrameCache& cache, FrameCache::Entry& entry) {
  restamp(cache.by_tick, entry.tick, cache.tick);
  restamp(cache.gpu_by_tick, entry.tick, cache.tick);
  entry.tick = cache.tick;
}

void evict_to_budgets(FrameCache& cache) {
  while (cache.images.size() > 1) {
    const std::map<std::uint64_t, std::uint64_t>* order = nullptr;
    if (cache.gpu_bytes > cache.gpu_budget && !cache.gpu_by_tick.empty())
      order = &cache.gpu_by_tick;
    else if (cache.cpu_bytes > cache.cpu_budget)
      order = &cache.by_tick;
    if (!order) return;
    forget(cache, cache.images.find(order->begin()->second));
  }
}

}  // namespace

FrameCache frame_cache_new(std::uint64_t cpu_budget, std::uint64_t gpu_budget) {
  FrameCache cache;
  cache.cpu_budget = cpu_budget;
  cache.gpu_budget = gpu_budget;
  return cache;
}

std::uint64_t frame_image_cpu_bytes(const FrameImage& image) {
  return image.rgba.size() + kFrameImageOverhead;
}

std::uint64_t frame_image_gpu_bytes(const FrameImage& image) {
  if (!image.texture) return 0;
  return std::uint64_t{image.width} * image.height * 4;
}

SharedFrameImage frame_cache_get(FrameCache& cache, std::uint64_t frame_key) {
  ++cache.tick;
  const auto it = cache.images.find(frame_key);
  if (it == cache.images.end()) {
    ++cache.misses;
    return nullptr;
  }
  stamp(cache, it->second);
  ++cache.hits;
  return it->second.image;
}

bool frame_cache_contains(const FrameCache& cache, std::uint64_t frame_key) {
  return cache.images.contains(frame_key);
}

bool frame_cache_insert(FrameCache& cache, SharedFrameImage image) {
  if (!image) return false;
  if (!cache.recent_documents.empty() &&
      std::find(cache.recent_documents.begin(), cache.recent_documents.end(), image->document) ==
          cache.recent_documents.end())
    return false;
  const std::uint64_t frame_key = image->frame_key;
  if (const auto old = cache.images.find(frame_key); old != cache.images.end()) forget(cache, old);
  const std::uint64_t tick = ++cache.tick;
  cache.cpu_bytes += frame_image_cpu_bytes(*image);
  cache.gpu_bytes += frame_image_gpu_bytes(*image);
  cache.by_tick.emplace(tick, frame_key);
  if (image->texture) cache.gpu_by_tick.emplace(tick, frame_key);
  cache.images.emplace(frame_key, FrameCache::Entry{std::move(image), tick});
  evict_to_budgets(cache);
  return true;
}

std::size_t frame_cache_touch_document(FrameCache& cache, std::uint64_t document) {
  std::vector<std::uint64_t>& recent = cache.recent_documents;
  std::erase(recent, document);
  recent.insert(recent.begin(), document);
  if (recent.size() > 2) recent.resize(2);
  std::size_t removed = 0;
  for (auto it = cache.images.begin(); it != cache.images.end();) {
    const auto next = std::next(it);
    if (std::find(recent.begin(), recent.end(), it->second.image->document) == recent.end()) {
      forget(cache, it);
      ++removed;
    }
    it = next;
  }
  return removed;
}

void frame_cache_clear(FrameCache& cache) {
  cache.images.clear();
  cache.by_tick.clear();
  cache.gpu_by_tick.clear();
  cache.cpu_bytes = 0;
  cache.gpu_bytes = 0;
  cache.recent_documents.clear();
  ++cache.generation;
}

void frame_cache_set_budgets(FrameCache& cache, std::uint64_t cpu_budget,
                             std::uint64_t gpu_budget) {
  cache.cpu_budget = cpu_budget;
  cache.gpu_budget = gpu_budget;
  evict_to_budgets(cache);
}

}  // namespace kestrova
