#include "engine/session/stage_render.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "doc/display_list.hpp"
#include "doc/document.hpp"
#include "engine/session/sip_hash.hpp"
#include "engine/session/stage_view.hpp"

namespace kestrova {
namespace {

using namespace std::chrono_literals;

// Counts its calls, remembers where and with what it drew, and can be made
// to wait, to be slow or to fail.
class FakeRenderer : public FrameRenderer {
 public:
  explicit FakeRenderer(bool texture = false) : texture_(texture) {}

  std::expected<FrameImage, std::string> render(const FrameRequest& request,
                                                const DisplayList& list) override {
    const int call = calls.fetch_add(1);
    {
      std::unique_lock lock(mutex_);
      char name[16] = {};
      pthread_getname_np(pthread_self(), name, sizeof name);
      thread_names.insert(name);
      lists.push_back(&list);
      drawn.push_back(request.frame_key);
      ++arrived_;
      changed_.notify_all();
      changed_.wait(lock, [&] { return !blocked_; });
    }
    if (call == 0 && first_delay > 0ms) std::this_thread::sleep_for(first_delay);
    if (fail) return std::unexpected(std::string("fake failure"));
    FrameImage image;
    image.width = wrong_size ? request.view.width + 1 : request.view.width;
    image.height = request.view.height;
    image.rgba.assign(std::size_t{image.width} * image.height * 4, 0xFF);
    if (texture_) image.texture = std::make_shared<int>(1);
    return image;
  }

  void block() {
    std::lock_guard lock(mutex_);
    blocked_ = true;
  }
  void release() {
    std::lock_guard lock(mutex_);
    blocked_ = false;
    changed_.notify_all();
  }
  // Waits until `n` calls have begun in all.
  void wait_arrived(int n) {
    std::unique_lock lock(mutex_);
    ASSERT_TRUE(changed_.wait_for(lock, 5s, [&] { return arrived_ >= n; }));
  }
  std::vector<std::uint64_t> drawn_keys() {
    std::lock_guard lock(mutex_);
    return drawn;
  }

  std::atomic<int> calls{0};
  std::atomic<bool> fail{false};
  bool wrong_size = false;
  std::chrono::milliseconds first_delay{0};
  std::set<std::string> thread_names;
  std::vector<const DisplayList*> lists;
  std::vector<std::uint64_t> drawn;

 private:
  bool texture_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool blocked_ = false;
  int arrived_ = 0;
};

// Counts repaints and lets a test wait for the next one.
struct Repaints {
  std::mutex mutex;
  std::condition_variable changed;
  int count = 0;

  std::function<void()> callback() {
    return [this] {
      std::lock_guard lock(mutex);
      ++count;
      changed.notify_all();
    };
  }
  bool wait_for(int n) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 5s, [&] { return count >= n; });
  }
  int now() {
    std::lock_guard lock(mutex);
    return count;
  }
};

std::optional<std::thread> never_starts(std::function<void()>) {
  return std::nullopt;
}

std::shared_ptr<const Document> empty_document() {
  static const auto kDocument = std::make_shared<const Document>(new_document());
  return kDocument;
}

FrameRequest request(std::uint64_t key, std::uint64_t display_key = 0, std::uint64_t document = 1) {
  FrameRequest r;
  r.frame_key = key;
  r.display_key = display_key ? display_key : key;
  r.document = empty_document();
  r.document_id = document;
  r.view = {2, 2, {}};
  return r;
}

std::vector<std::uint64_t> keys_of(const std::deque<FrameRequest>& queue) {
  std::vector<std::uint64_t> keys;
  for (const FrameRequest& r : queue)
    keys.push_back(r.frame_key);
  return keys;
}

bool cached(StageRender& render, std::uint64_t key) {
  std::lock_guard lock(render.service->cache_lock);
  return frame_cache_contains(render.service->cache, key);
}

// Waits until the worker holds nothing and has nothing queued.
void wait_idle(StageRender& render) {
  for (int i = 0; i < 5000; ++i) {
    {
      std::lock_guard lock(render.service->queue_lock);
      if (render.service->in_flight.empty() && render.service->visible.empty() &&
          render.service->prefetch.empty())
        return;
    }
    std::this_thread::sleep_for(1ms);
  }
  FAIL() << "the worker did not finish";
}

// ---- Without a worker

TEST(StageRender, FallsBackToTheCallersThreadWhenTheWorkerCannotStart) {
  auto cpu = std::make_shared<FakeRenderer>();
  StageRender render = stage_render_start(kStageCpuBudgetBytes, nullptr, cpu, never_starts);
  EXPECT_FALSE(render.worker.has_value());
  const std::vector<FrameRequest> requests = {request(1), request(2), request(3)};
  const std::vector<SharedFrameImage> first = stage_render_frames(render, requests, std::nullopt);
  ASSERT_EQ(first.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_NE(first[i], nullptr);
    EXPECT_EQ(first[i]->frame_key, requests[i].frame_key);
    EXPECT_EQ(first[i]->document, 1u);
  }
  EXPECT_EQ(cpu->calls, 3);
  // Cached now: the same records come back and nothing is drawn again.
  const std::vector<SharedFrameImage> second =
      stage_render_frames(render, requests, kStageFrameBudget);
  EXPECT_EQ(second, first);
  EXPECT_EQ(cpu->calls, 3);
  EXPECT_EQ(render.service->cache.hits, 3u);
  EXPECT_EQ(render.service->cache.misses, 3u);
}

TEST(StageRender, TimeBudgetAlwaysDrawsTheFirstMissAndStopsAfterIt) {
  auto cpu = std::make_shared<FakeRenderer>();
  cpu->first_delay = 30ms;  // far past the 8 ms budget
  StageRender render = stage_render_start(kStageCpuBudgetBytes, nullptr, cpu, never_starts);
  const std::vector<FrameRequest> requests = {request(1), request(2), request(3)};
  std::vector<SharedFrameImage> images = stage_render_frames(render, requests, kStageFrameBudget);
  EXPECT_NE(images[0], nullptr);
  EXPECT_EQ(images[1], nullptr);
  EXPECT_EQ(images[2], nullptr);
  EXPECT_EQ(cpu->calls, 1);
  // The next call starts with the frames left undrawn.
  images = stage_render_frames(render, requests, kStageFrameBudget);
  EXPECT_NE(images[1], nullptr);
  EXPECT_NE(images[2], nullptr);
  EXPECT_EQ(cpu->calls, 3);
}

TEST(StageRender, RequestsSharingContentShareOneDisplayList) {
  auto cpu = std::make_shared<FakeRenderer>();
  StageRender render = stage_render_start(kStageCpuBudgetBytes, nullptr, cpu, never_starts);
  // Two views of content 50, then content 60.
  const std::vector<FrameRequest> requests = {request(1, 50), request(2, 50), request(3, 60)};
  stage_render_frames(render, requests, 1s);
  ASSERT_EQ(cpu->lists.size(), 3u);
  EXPECT_EQ(cpu->lists[0], cpu->lists[1]);
  EXPECT_NE(cpu->lists[0], cpu->lists[2]);
  EXPECT_EQ(render.service->memo_key, 60u);

  // The batch path shares the same way.
  auto batch = std::make_shared<FakeRenderer>();
  render_frame_batch(std::vector<FrameRequest>{request(4, 70), request(5, 70), request(6, 80)},
                     nullptr, 0, *batch);
  ASSERT_EQ(batch->lists.size(), 3u);
  std::set<const DisplayList*> distinct(batch->lists.begin(), batch->lists.end());
  EXPECT_EQ(distinct.size(), 2u);
}

TEST(StageRender, PrefetchWithoutAWorkerQueuesNothingAndLeavesTheCacheAlone) {
  auto cpu = std::make_shared<FakeRenderer>();
  StageRender render = stage_render_start(kStageCpuBudgetBytes, nullptr, cpu, never_starts);
  stage_render_prefetch(render, std::vector<FrameRequest>{request(1), request(2)});
  EXPECT_TRUE(render.service->prefetch.empty());
  EXPECT_EQ(render.service->cache.hits + render.service->cache.misses, 0u);
  EXPECT_TRUE(render.service->cache.images.empty());
  EXPECT_EQ(cpu->calls, 0);
}

TEST(StageRender, FailedFramesStayEmptyAndUncached) {
  auto cpu = std::make_shared<FakeRenderer>();
  cpu->fail = true;
  StageRender render = stage_render_start(kStageCpuBudgetBytes, nullptr, cpu, never_starts);
  const std::vector<SharedFrameImage> images =
      stage_render_frames(render, std::vector<FrameRequest>{request(1), request(2)}, std::nullopt);
  EXPECT_EQ(images, (std::vector<SharedFrameImage>{nullptr, nullptr}));
  EXPECT_TRUE(render.service->cache.images.empty());
}

TEST(StageRender, WithoutARendererFramesStayEmpty) {
  StageRender render = stage_render_start(kStageCpuBudgetBytes, nullptr, nullptr, never_starts);
  EXPECT_EQ(stage_render_frames(render, std::vector<FrameRequest>{request(1)}, std::nullopt)[0],
            nullptr);
  EXPECT_EQ(stage_render_now(render, std::vector<FrameRequest>{request(1)})[0], nullptr);
}

TEST(StageRender, NowDrawsOnTheCallersThreadEvenWithAWorker) {
  auto cpu = std::make_shared<FakeRenderer>();
  StageRender render = stage_render_start(kStageCpuBudgetBytes, nullptr, cpu);
  ASSERT_TRUE(render.worker.has_value());
  const std::vector<SharedFrameImage> images =
      stage_render_now(render, std::vector<FrameRequest>{request(1)});
  ASSERT_NE(images[0], nullptr);
  EXPECT_TRUE(cached(render, 1));
  EXPECT_FALSE(cpu->thread_names.contains("kestrova-render"));
}

// ---- With the worker

TEST(StageRender, WorkerDrawsMissesThenAsksForARepaint) {
  auto cpu = std::make_shared<FakeRenderer>();
  Repaints repaints;
  StageRender render = stage_render_start(kStageCpuBudgetBytes, repaints.callback(), cpu);
  ASSERT_TRUE(render.worker.has_value());
  const std::vector<FrameRequest> requests = {request(1)};
  EXPECT_EQ(stage_render_frames(render, requests, std::nullopt)[0], nullptr);
  ASSERT_TRUE(repaints.wait_for(1));
  EXPECT_NE(stage_render_frames(render, requests, std::nullopt)[0], nullptr);
  EXPECT_EQ(cpu->calls, 1);
  EXPECT_EQ(cpu->thread_names, (std::set<std::string>{"kestrova-render"}));
}

TEST(StageRender, ANewBackgroundCallReplacesTheQueueAndSkipsFramesInFlight) {
  auto cpu = std::make_shared<FakeRenderer>();
  StageRender render = stage_render_start(kStageCpuBudgetBytes, nullptr, cpu);
  cpu->block();
  stage_render_frames(render, std::vector<FrameRequest>{request(1)}, std::nullopt);
  cpu->wait_arrived(1);  // frame 1 is being drawn
  stage_render_frames(render, std::vector<FrameRequest>{request(1), request(2)}, std::nullopt);
  {
    std::lock_guard lock(render.service->queue_lock);
    EXPECT_EQ(keys_of(render.service->visible), std::vector<std::uint64_t>{2});
    EXPECT_TRUE(render.service->in_flight.contains(1));
  }
  stage_render_frames(render, std::vector<FrameRequest>{request(3)}, std::nullopt);
  {
    std::lock_guard lock(render.service->queue_lock);
    EXPECT_EQ(keys_of(render.service->visible), std::vector<std::uint64_t>{3});
  }
  cpu->release();
  cpu->wait_arrived(2);
  wait_idle(render);
  EXPECT_EQ(cpu->drawn_keys(), (std::vector<std::uint64_t>{1, 3}));  // 2 was no longer wanted
  EXPECT_TRUE(cached(render, 1));
  EXPECT_TRUE(cached(render, 3));
}

TEST(StageRender, ClearWhileDrawingKeepsTheStaleBatchOut) {
  auto cpu = std::make_shared<FakeRenderer>();
  StageRender render = stage_render_start(kStageCpuBudgetBytes, nullptr, cpu);
  cpu->block();
  stage_render_frames(render, std::vector<FrameRequest>{request(1)}, std::nullopt);
  cpu->wait_arrived(1);
  stage_render_clear(render);
  cpu->release();
  wait_idle(render);
  EXPECT_FALSE(cached(render, 1));
  EXPECT_EQ(render.service->cache.generation, 1u);
  // The stage asks again and gets it drawn for the new state.
  stage_render_frames(render, std::vector<FrameRequest>{request(1)}, std::nullopt);
  cpu->wait_arrived(2);
  wait_idle(render);
  EXPECT_TRUE(cached(render, 1));
}

TEST(StageRender, ImagesOfADocumentNoLongerShownAreDropped) {
  auto cpu = std::make_shared<FakeRenderer>();
  StageRender render = stage_render_start(kStageCpuBudgetBytes, nullptr, cpu, never_starts);
  stage_render_show_document(render, 1);
  stage_render_frames(render, std::vector<FrameRequest>{request(1, 0, 1)}, std::nullopt);
  stage_render_show_document(render, 2);
  stage_render_frames(render, std::vector<FrameRequest>{request(2, 0, 2)}, std::nullopt);
  EXPECT_TRUE(cached(render, 1));  // two documents are kept
  stage_render_show_document(render, 3);
  EXPECT_FALSE(cached(render, 1));
  EXPECT_TRUE(cached(render, 2));
  // A late image of the first document is not taken in.
  stage_render_frames(render, std::vector<FrameRequest>{request(4, 0, 1)}, std::nullopt);
  EXPECT_FALSE(cached(render, 4));
}

TEST(StageRender, StopWithPendingRequestsEndsTheWorkerAndKeepsTheServiceUsable) {
  auto cpu = std::make_shared<FakeRenderer>();
  StageRender render = stage_render_start(kStageCpuBudgetBytes, nullptr, cpu);
  cpu->block();
  stage_render_frames(render, std::vector<FrameRequest>{request(1)}, std::nullopt);
  cpu->wait_arrived(1);
  stage_render_frames(render, std::vector<FrameRequest>{request(2), request(3)}, std::nullopt);
  stage_render_prefetch(render, std::vector<FrameRequest>{request(4), request(5)});
  std::thread stopper([&] { stage_render_stop(render); });
  bool stopping = false;
  for (int i = 0; i < 5000 && !stopping; ++i) {
    {
      std::lock_guard lock(render.service->queue_lock);
      stopping = render.service->shutdown;
    }
    if (!stopping) std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(stopping);
  cpu->release();
  stopper.join();
  EXPECT_FALSE(render.worker.has_value());
  EXPECT_EQ(cpu->drawn_keys(), std::vector<std::uint64_t>{1});
  EXPECT_TRUE(render.service->visible.empty());
  EXPECT_TRUE(render.service->prefetch.empty());
  // Without the worker the stage draws within its budget.
  EXPECT_NE(
      stage_render_frames(render, std::vector<FrameRequest>{request(2)}, kStageFrameBudget)[0],
      nullptr);
}

TEST(StageRender, PrefetchQueuesOnlyUncachedFrames) {
  auto cpu = std::make_shared<FakeRenderer>();
  StageRender render = stage_render_start(kStageCpuBudgetBytes, nullptr, cpu);
  stage_render_now(render, std::vector<FrameRequest>{request(1)});
  const std::uint64_t counted = render.service->cache.hits + render.service->cache.misses;
  cpu->block();
  stage_render_prefetch(render, std::vector<FrameRequest>{request(1), request(2), request(3)});
  cpu->wait_arrived(2);
  EXPECT_EQ(render.service->cache.hits + render.service->cache.misses, counted);
  cpu->release();
  wait_idle(render);
  EXPECT_TRUE(cached(render, 2));
  EXPECT_TRUE(cached(render, 3));
  EXPECT_EQ(cpu->calls, 3);  // 1 was drawn once, by stage_render_now
}

TEST(StageRender, AFrameThatFailsIsNotRepaintedForAgain) {
  auto cpu = std::make_shared<FakeRenderer>();
  cpu->fail = true;
  Repaints repaints;
  StageRender render = stage_render_start(kStageCpuBudgetBytes, repaints.callback(), cpu);
  stage_render_frames(render, std::vector<FrameRequest>{request(1)}, std::nullopt);
  cpu->wait_arrived(1);
  wait_idle(render);
  EXPECT_EQ(repaints.now(), 0);
  EXPECT_FALSE(cached(render, 1));
}

TEST(StageRender, LoweringTheBudgetEvictsCachedFrames) {
  auto cpu = std::make_shared<FakeRenderer>();
  StageRender render = stage_render_start(kStageCpuBudgetBytes, nullptr, cpu, never_starts);
  stage_render_frames(render, std::vector<FrameRequest>{request(1), request(2), request(3)},
                      std::nullopt);
  const std::uint64_t one = 2 * 2 * 4 + kFrameImageOverhead;
  stage_render_set_cpu_budget(render, 2 * one);
  EXPECT_EQ(render.service->cache.images.size(), 2u);
  EXPECT_FALSE(cached(render, 1));
}

// ---- GPU

TEST(StageRender, EachGpuRendererGetsItsOwnGenerationAndOldRequestsDrawOnTheCpu) {
  auto cpu = std::make_shared<FakeRenderer>();
  auto gpu = std::make_shared<FakeRenderer>(true);
  StageRender render = stage_render_start(kStageCpuBudgetBytes, nullptr, cpu, never_starts);
  EXPECT_FALSE(stage_render_has_gpu(render));
  EXPECT_EQ(stage_render_gpu_generation(render), 0u);
  stage_render_set_gpu(render, gpu);
  const std::uint64_t first = stage_render_gpu_generation(render);
  stage_render_set_gpu(render, nullptr);
  EXPECT_EQ(stage_render_gpu_generation(render), 0u);
  stage_render_set_gpu(render, gpu);
  const std::uint64_t second = stage_render_gpu_generation(render);
  EXPECT_NE(first, 0u);
  EXPECT_NE(second, 0u);
  EXPECT_NE(first, second);
  EXPECT_TRUE(stage_render_has_gpu(render));

  FrameRequest old_request = request(1);
  old_request.gpu_generation = first;
  FrameRequest new_request = request(2);
  new_request.gpu_generation = second;
  const std::optional<std::chrono::nanoseconds> budgets[] = {std::nullopt, 1s};
  for (const auto& budget : budgets) {
    stage_render_clear(render);
    cpu->calls = 0;
    gpu->calls = 0;
    const std::vector<SharedFrameImage> images =
        stage_render_frames(render, std::vector{old_request, new_request}, budget);
    EXPECT_EQ(images[0]->texture, nullptr);
    EXPECT_NE(images[1]->texture, nullptr);
    EXPECT_EQ(cpu->calls, 1);
    EXPECT_EQ(gpu->calls, 1);
  }
}

TEST(RenderExportFrame, FallsBackToTheCpuWithTheGpusReason) {
  struct Case {
    bool gpu_fails;
    bool gpu_wrong_size;
    std::string note;
    bool texture;
  };
  const Case cases[] = {
      {false, false, "", true},
      {true, false, "the GPU renderer failed on this frame", false},
      {false, true, "the GPU returned a wrong-sized image", false},
  };
  const DisplayList list;
  for (const Case& c : cases) {
    FakeRenderer cpu;
    FakeRenderer gpu(true);
    gpu.fail = c.gpu_fails;
    gpu.wrong_size = c.gpu_wrong_size;
    const FrameRequest r = request(9, 0, 4);
    const auto image = render_export_frame(r, list, &gpu, cpu);
    ASSERT_TRUE(image.has_value()) << c.note;
    EXPECT_EQ(image->gpu_note, c.note);
    EXPECT_EQ(image->texture != nullptr, c.texture) << c.note;
    EXPECT_EQ(image->frame_key, 9u);
    EXPECT_EQ(image->document, 4u);
    EXPECT_EQ(cpu.calls, c.texture ? 0 : 1) << c.note;
  }
  FakeRenderer failing;
  failing.fail = true;
  EXPECT_EQ(render_export_frame(request(1), list, nullptr, failing).error(), "fake failure");
}

// ---- Request keys

TEST(FrameRequestKeys, ContentKeyIgnoresTheViewAndTheFrameKeyDoesNot) {
  const auto doc = empty_document();
  const RenderView small{100, 100, {}};
  const RenderView big{200, 100, {}};
  const FrameRequest a = make_frame_request(doc, 1, 77, 3, small, std::nullopt, 0);
  const FrameRequest b = make_frame_request(doc, 1, 77, 3, big, std::nullopt, 0);
  const FrameRequest other_frame = make_frame_request(doc, 1, 77, 4, small, std::nullopt, 0);
  const FrameRequest other_state = make_frame_request(doc, 1, 78, 3, small, std::nullopt, 0);
  const FrameRequest on_gpu = make_frame_request(doc, 1, 77, 3, small, std::nullopt, 5);
  EXPECT_EQ(a.display_key, b.display_key);
  EXPECT_NE(a.frame_key, b.frame_key);
  EXPECT_NE(a.display_key, other_frame.display_key);
  EXPECT_NE(a.display_key, other_state.display_key);
  EXPECT_EQ(on_gpu.display_key, a.display_key);
  EXPECT_NE(on_gpu.frame_key, a.frame_key);
  EXPECT_EQ(on_gpu.gpu_generation, 5u);
  EXPECT_EQ(a.gpu_generation, 0u);
  EXPECT_EQ(make_frame_request(doc, 1, 77, 3, small, std::nullopt, 0).frame_key, a.frame_key);
}

TEST(FrameRequestKeys, OnionSettingsCountOnlyWithAFrameSwitchOn) {
  const auto doc = empty_document();
  const FrameRequest plain = make_frame_request(doc, 1, 77, 3, {}, std::nullopt, 0);
  OnionSkinSettings off;
  off.tint = true;  // no frame switch on
  const FrameRequest with_off = make_frame_request(doc, 1, 77, 3, {}, off, 0);
  EXPECT_FALSE(with_off.onion.has_value());
  EXPECT_EQ(with_off.display_key, plain.display_key);
  for (bool multiple : {false, true}) {
    OnionSkinSettings on;
    on.on = !multiple;
    on.edit_multiple = multiple;
    const FrameRequest with_on = make_frame_request(doc, 1, 77, 3, {}, on, 0);
    EXPECT_TRUE(with_on.onion.has_value());
    EXPECT_NE(with_on.display_key, plain.display_key);
  }
}

TEST(FrameRequestKeys, CameraExtendsTheKeysOnce) {
  const FrameRequest base = request(10, 20);
  EXPECT_EQ(camera_cache_key(base, false).frame_key, 10u);
  const FrameRequest once = camera_cache_key(base, true);
  const FrameRequest twice = camera_cache_key(once, true);
  EXPECT_NE(once.frame_key, 10u);
  EXPECT_NE(once.display_key, 20u);
  EXPECT_TRUE(once.camera_keyed);
  EXPECT_EQ(twice.frame_key, once.frame_key);
  EXPECT_EQ(twice.display_key, once.display_key);
  // The extension is the zero-keyed SipHash-1-3 of key, "camera", 0xFF.
  const std::vector<std::uint8_t> bytes = {10,  0,   0,   0,   0,   0,   0,   0,
                                           'c', 'a', 'm', 'e', 'r', 'a', 0xFF};
  EXPECT_EQ(once.frame_key, sip_hash13(bytes));
}

TEST(FrameRequestKeys, VideoFramesExtendTheKeysAndAnEmptyListChangesNothing) {
  const FrameRequest base = request(10, 20);
  const FrameRequest empty =
      frame_request_with_video(base, std::make_shared<const std::vector<VideoFrame>>());
  EXPECT_EQ(empty.frame_key, 10u);
  EXPECT_EQ(empty.video, nullptr);
  const auto frames = std::make_shared<const std::vector<VideoFrame>>(
      std::vector<VideoFrame>{{5, 1, {}}, {6, 2, {}}});
  const FrameRequest with = frame_request_with_video(base, frames);
  EXPECT_EQ(with.frame_key, video_frames_key(frames, 10));
  EXPECT_EQ(with.display_key, video_frames_key(frames, 20));
  EXPECT_EQ(with.video, frames);
  const auto later = std::make_shared<const std::vector<VideoFrame>>(
      std::vector<VideoFrame>{{5, 1, {}}, {6, 3, {}}});
  EXPECT_NE(video_frames_key(later, 10), with.frame_key);
}

TEST(FrameRequestKeys, InPlaceViewExtendsTheKeysOnlyWithOnionSkins) {
  auto view = std::make_shared<InPlaceView>();
  view->content_layer_id = 42;
  const FrameRequest plain = frame_request_with_in_place(request(10, 20), view);
  EXPECT_EQ(plain.frame_key, 10u);
  EXPECT_EQ(plain.in_place, view);
  FrameRequest onion = request(10, 20);
  onion.onion = OnionSkinSettings{};
  const FrameRequest with = frame_request_with_in_place(onion, view);
  EXPECT_EQ(with.frame_key, in_place_key(*view, 10));
  EXPECT_EQ(with.display_key, in_place_key(*view, 20));
  EXPECT_NE(with.frame_key, 10u);
}

}  // namespace
}  // namespace kestrova
