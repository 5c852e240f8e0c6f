#pragma once
// The stage's cache of finished frame images: least recently used images go
// first when either byte budget is exceeded, and only images of the two
// documents shown most recently are kept. Not locked itself; the stage
// render service guards it with its cache lock.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kestrova {

// One finished frame: RGBA, 8 bits a channel, rows top to bottom.
struct FrameImage {
  std::uint64_t frame_key = 0;
  std::uint64_t document = 0;  // identity of the document it shows
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
  // A GPU texture kept alongside the pixels; null for images drawn on the CPU.
  std::shared_ptr<const void> texture;
  // Why the GPU did not draw a frame it was asked to; empty otherwise.
  std::string gpu_note;
};

using SharedFrameImage = std::shared_ptr<const FrameImage>;

inline constexpr std::uint64_t kStageCpuBudgetBytes = 805'306'368;  // 768 MiB
inline constexpr std::uint64_t kStageGpuBudgetBytes = 402'653'184;  // 384 MiB
// Charged per image beside its pixels: the record and its map entry.
inline constexpr std::uint64_t kFrameImageOverhead = 168;

struct FrameCache {
  struct Entry {
    SharedFrameImage image;
    std::uint64_t tick = 0;
  };
  std::unordered_map<std::uint64_t, Entry> images;  // by frame key
  // Frame keys by last use, oldest first: all images, and those holding a
  // texture. Eviction reads the front instead of scanning every image.
  std::map<std::uint64_t, std::uint64_t> by_tick;
  std::map<std::uint64_t, std::uint64_t> gpu_by_tick;
  std::uint64_t tick = 0;
  std::uint64_t cpu_bytes = 0;
  std::uint64_t gpu_bytes = 0;
  std::uint64_t cpu_budget = kStageCpuBudgetBytes;
  std::uint64_t gpu_budget = kStageGpuBudgetBytes;
  std::uint64_t hits = 0;
  std::uint64_t misses = 0;
  std::vector<std::uint64_t> recent_documents;  // most recent first; at most two
  std::uint64_t generation = 0;                 // raised by every clear
};

FrameCache frame_cache_new(std::uint64_t cpu_budget, std::uint64_t gpu_budget);

// Bytes an image is charged: pixels plus the fixed overhead; GPU bytes are
// width × height × 4 for an image holding a texture, else 0.
std::uint64_t frame_image_cpu_bytes(const FrameImage& image);
std::uint64_t frame_image_gpu_bytes(const FrameImage& image);

// A counted look-up: a hit is marked as just used.
SharedFrameImage frame_cache_get(FrameCache& cache, std::uint64_t frame_key);
// Whether an image is stored, without counting or marking use.
bool frame_cache_contains(const FrameCache& cache, std::uint64_t frame_key);

// Stores the image under its frame key, replacing an older one, then evicts
// the least recently used images until both budgets hold (the newest image
// always stays). False when the image was dropped because its document is not
// one of the recent ones.
bool frame_cache_insert(FrameCache& cache, SharedFrameImage image);

// Makes `document` the most recent document, keeps two, and removes the
// images of every other document. Answers how many images were removed.
std::size_t frame_cache_touch_document(FrameCache& cache, std::uint64_t document);

// Removes every image and the recent documents, and raises the generation.
void frame_cache_clear(FrameCache& cache);

// Changes the budgets and evicts down to them.
void frame_cache_set_budgets(FrameCache& cache, std::uint64_t cpu_budget, std::uint64_t gpu_budget);

}  // namespace kestrova
