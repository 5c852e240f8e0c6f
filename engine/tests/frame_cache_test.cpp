#include "engine/session/frame_cache.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace kestrova {
namespace {

// A side × side image: side² × 4 pixel bytes.
SharedFrameImage image(std::uint64_t key, std::uint32_t side = 4, std::uint64_t document = 1,
                       bool texture = false) {
  auto out = std::make_shared<FrameImage>();
  out->frame_key = key;
  out->document = document;
  out->width = side;
  out->height = side;
  out->rgba.assign(std::size_t{side} * side * 4, 0);
  if (texture) out->texture = std::make_shared<int>(0);
  return out;
}

constexpr std::uint64_t kSmall = 4 * 4 * 4 + kFrameImageOverhead;  // one 4 × 4 image

TEST(FrameCache, CountsHitsAndMissesAndSharesTheImage) {
  FrameCache cache = frame_cache_new(1'000'000, 1'000'000);
  const SharedFrameImage a = image(7);
  EXPECT_TRUE(frame_cache_insert(cache, a));
  EXPECT_EQ(frame_cache_get(cache, 7), a);  // the same record, not a copy
  EXPECT_EQ(frame_cache_get(cache, 8), nullptr);
  EXPECT_EQ(cache.hits, 1u);
  EXPECT_EQ(cache.misses, 1u);
  EXPECT_EQ(cache.cpu_bytes, kSmall);
  EXPECT_EQ(cache.gpu_bytes, 0u);
}

TEST(FrameCache, PlainLookUpNeitherCountsNorMarksUse) {
  FrameCache cache = frame_cache_new(2 * kSmall, 1'000'000);
  frame_cache_insert(cache, image(1));
  frame_cache_insert(cache, image(2));
  EXPECT_TRUE(frame_cache_contains(cache, 1));
  EXPECT_FALSE(frame_cache_contains(cache, 3));
  EXPECT_EQ(cache.hits + cache.misses, 0u);
  frame_cache_insert(cache, image(3));  // 1 is still the oldest use
  EXPECT_FALSE(frame_cache_contains(cache, 1));
  EXPECT_TRUE(frame_cache_contains(cache, 2));
}

TEST(FrameCache, EvictsTheLeastRecentlyUsedByBytes) {
  FrameCache cache = frame_cache_new(3 * kSmall, 1'000'000);
  for (std::uint64_t key : {1, 2, 3})
    frame_cache_insert(cache, image(key));
  frame_cache_get(cache, 1);  // 2 is now the least recently used
  frame_cache_insert(cache, image(4));
  EXPECT_TRUE(frame_cache_contains(cache, 1));
  EXPECT_FALSE(frame_cache_contains(cache, 2));
  EXPECT_TRUE(frame_cache_contains(cache, 3));
  EXPECT_TRUE(frame_cache_contains(cache, 4));
  EXPECT_EQ(cache.cpu_bytes, 3 * kSmall);
}

TEST(FrameCache, ABigImageEvictsSeveralAndTheNewestAlwaysStays) {
  FrameCache cache = frame_cache_new(3 * kSmall, 1'000'000);
  for (std::uint64_t key : {1, 2, 3})
    frame_cache_insert(cache, image(key));
  const SharedFrameImage big = image(9, 64);  // far over the budget alone
  EXPECT_TRUE(frame_cache_insert(cache, big));
  EXPECT_EQ(cache.images.size(), 1u);
  EXPECT_EQ(frame_cache_get(cache, 9), big);
  EXPECT_EQ(cache.cpu_bytes, frame_image_cpu_bytes(*big));
}

TEST(FrameCache, GpuBudgetEvictsTextureImagesFirst) {
  const std::uint64_t texture_bytes = 4 * 4 * 4;
  FrameCache cache = frame_cache_new(1'000'000, 2 * texture_bytes);
  frame_cache_insert(cache, image(1));              // CPU, oldest
  frame_cache_insert(cache, image(2, 4, 1, true));  // GPU
  frame_cache_insert(cache, image(3, 4, 1, true));  // GPU
  EXPECT_EQ(cache.gpu_bytes, 2 * texture_bytes);
  frame_cache_insert(cache, image(4, 4, 1, true));  // over the GPU budget
  EXPECT_TRUE(frame_cache_contains(cache, 1));      // older, but holds no texture
  EXPECT_FALSE(frame_cache_contains(cache, 2));
  EXPECT_TRUE(frame_cache_contains(cache, 3));
  EXPECT_TRUE(frame_cache_contains(cache, 4));
  EXPECT_EQ(cache.gpu_bytes, 2 * texture_bytes);
  EXPECT_EQ(cache.cpu_bytes, 3 * kSmall);
}

TEST(FrameCache, ReplacingAKeyCountsItsBytesOnce) {
  FrameCache cache = frame_cache_new(1'000'000, 1'000'000);
  frame_cache_insert(cache, image(5, 4));
  frame_cache_insert(cache, image(5, 8, 1, true));
  EXPECT_EQ(cache.images.size(), 1u);
  EXPECT_EQ(cache.cpu_bytes, 8u * 8 * 4 + kFrameImageOverhead);
  EXPECT_EQ(cache.gpu_bytes, 8u * 8 * 4);
  EXPECT_EQ(cache.by_tick.size(), 1u);
  EXPECT_EQ(cache.gpu_by_tick.size(), 1u);
}

TEST(FrameCache, LoweringTheBudgetEvictsOldestFirst) {
  FrameCache cache = frame_cache_new(1'000'000, 1'000'000);
  for (std::uint64_t key = 1; key <= 10; ++key)
    frame_cache_insert(cache, image(key));
  frame_cache_get(cache, 1);
  frame_cache_set_budgets(cache, 3 * kSmall, 1'000'000);
  EXPECT_EQ(cache.images.size(), 3u);
  for (std::uint64_t key : {1, 9, 10})
    EXPECT_TRUE(frame_cache_contains(cache, key)) << key;
  frame_cache_set_budgets(cache, 0, 0);
  EXPECT_EQ(cache.images.size(), 1u);  // the most recent stays
  EXPECT_TRUE(frame_cache_contains(cache, 1));
}

TEST(FrameCache, ThousandsOfImagesKeepStrictLruOrder) {
  constexpr std::uint64_t kCount = 5000;
  FrameCache cache = frame_cache_new(kCount * kSmall, 1'000'000);
  for (std::uint64_t key = 0; key < kCount; ++key)
    frame_cache_insert(cache, image(key));
  // Touch the even keys; the odd ones become the oldest, in key order.
  for (std::uint64_t key = 0; key < kCount; key += 2)
    frame_cache_get(cache, key);
  for (std::uint64_t key = kCount; key < kCount + 100; ++key)
    frame_cache_insert(cache, image(key));
  for (std::uint64_t key = 1; key < 200; key += 2)
    EXPECT_FALSE(frame_cache_contains(cache, key));
  EXPECT_TRUE(frame_cache_contains(cache, 201));
  for (std::uint64_t key = 0; key < kCount; key += 2)
    ASSERT_TRUE(frame_cache_contains(cache, key));
  EXPECT_EQ(cache.images.size(), kCount);
  EXPECT_EQ(cache.by_tick.size(), kCount);
}

TEST(FrameCache, KeepsOnlyTheTwoMostRecentDocuments) {
  FrameCache cache = frame_cache_new(1'000'000, 1'000'000);
  frame_cache_insert(cache, image(1, 4, 100));
  frame_cache_insert(cache, image(2, 4, 200));
  frame_cache_insert(cache, image(3, 4, 300));
  EXPECT_EQ(frame_cache_touch_document(cache, 100), 2u);  // only 100 is recent
  EXPECT_EQ(frame_cache_touch_document(cache, 200), 0u);
  EXPECT_EQ(cache.recent_documents, (std::vector<std::uint64_t>{200, 100}));
  // A document that is not recent has its images refused.
  EXPECT_FALSE(frame_cache_insert(cache, image(4, 4, 300)));
  EXPECT_TRUE(frame_cache_insert(cache, image(5, 4, 200)));
  EXPECT_EQ(frame_cache_touch_document(cache, 300), 1u);  // 100 leaves the list
  EXPECT_EQ(cache.recent_documents, (std::vector<std::uint64_t>{300, 200}));
  EXPECT_TRUE(frame_cache_contains(cache, 5));
  EXPECT_FALSE(frame_cache_contains(cache, 1));
  EXPECT_EQ(cache.cpu_bytes, kSmall);
}

TEST(FrameCache, ClearEmptiesAndRaisesTheGeneration) {
  FrameCache cache = frame_cache_new(1'000'000, 1'000'000);
  frame_cache_touch_document(cache, 1);
  frame_cache_insert(cache, image(1, 4, 1, true));
  frame_cache_clear(cache);
  EXPECT_TRUE(cache.images.empty());
  EXPECT_TRUE(cache.by_tick.empty());
  EXPECT_TRUE(cache.gpu_by_tick.empty());
  EXPECT_EQ(cache.cpu_bytes, 0u);
  EXPECT_EQ(cache.gpu_bytes, 0u);
  EXPECT_TRUE(cache.recent_documents.empty());
  EXPECT_EQ(cache.generation, 1u);
  EXPECT_TRUE(frame_cache_insert(cache, image(2, 4, 99)));  // any document again
}

}  // namespace
}  // namespace kestrova
