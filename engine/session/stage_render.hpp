#pragma once
// The stage render service: finished frame images in a cache, missing ones
// drawn by the "kestrova-render" worker while the window stays responsive,
// or on the caller's thread within a time budget when no worker runs.
//
// Two threads meet here: the UI thread (every function below) and the
// worker. Locks: queue, GPU, cache and memo. The cache lock may be taken
// while holding the queue lock, never the other way round; the GPU and memo
// locks are taken alone. Drawing happens outside every lock, on shared
// immutable requests and display lists.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/shared.hpp"
#include "engine/session/frame_cache.hpp"
#include "engine/session/params.hpp"
#include "geom/affine.hpp"

namespace kestrova {

struct DecodedImage;
struct DisplayList;
struct Document;
struct InPlaceView;

// The stage's output: pixel size and the map from stage to pixels.
struct RenderView {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  Affine transform;
};

// One decoded frame of a layer's reference video.
struct VideoFrame {
  std::uint64_t layer = 0;  // the video layer
  std::uint64_t frame = 0;  // the video's frame shown
  Shared<DecodedImage> image;
};
using VideoFrames = std::shared_ptr<const std::vector<VideoFrame>>;

// A self-contained request for one frame image. The service reads only the
// keys, the GPU generation and the fields its request functions name.
struct FrameRequest {
  std::uint64_t frame_key = 0;       // names the finished image
  std::uint64_t display_key = 0;     // names the scene content, without the view
  std::uint64_t gpu_generation = 0;  // 0: built for the CPU
  std::shared_ptr<const Document> document;
  std::uint64_t document_id = 0;  // which open document it shows
  std::uint32_t frame = 0;        // counted across all scenes
  RenderView view;
  std::optional<OnionSkinSettings> onion;  // kept only with a frame switch on
  std::shared_ptr<const InPlaceView> in_place;
  VideoFrames video;
  bool camera_keyed = false;  // the camera extension of the keys is done
};

// Draws a frame from its prepared display list. Called from several threads
// at once; a failure is answered, never thrown.
class FrameRenderer {
 public:
  virtual ~FrameRenderer() = default;
  virtual std::expected<FrameImage, std::string> render(const FrameRequest& request,
                                                        const DisplayList& list) = 0;
};

using SharedDisplayList = std::shared_ptr<const DisplayList>;
using DisplayListMemo = std::unordered_map<std::uint64_t, SharedDisplayList>;

// ---- Requests

FrameRequest make_frame_request(std::shared_ptr<const Document> document, std::uint64_t document_id,
                                std::uint64_t document_key, std::uint32_t frame,
                                const RenderView& view,
                                const std::optional<OnionSkinSettings>& onion,
                                std::uint64_t gpu_generation);

std::uint64_t video_frames_key(const VideoFrames& frames, std::uint64_t key);
std::uint64_t in_place_key(const InPlaceView& view, std::uint64_t key);

// Each returns the request with both keys extended, so variants of a frame
// never share a cache entry.
FrameRequest camera_cache_key(FrameRequest request, bool camera_view);
FrameRequest frame_request_with_video(FrameRequest request, VideoFrames frames);
FrameRequest frame_request_with_in_place(FrameRequest request,
                                         std::shared_ptr<const InPlaceView> view);

// The request's frame as a prepared display list.
SharedDisplayList frame_request_display_list(const FrameRequest& request);

// ---- Drawing

// The GPU renderer draws when given; the CPU renderer draws otherwise, or
// when the GPU fails or answers a wrong-sized image (noted in `gpu_note`).
std::expected<FrameImage, std::string> render_export_frame(const FrameRequest& request,
                                                           const DisplayList& list,
                                                           FrameRenderer* gpu, FrameRenderer& cpu);

// Draws the requests in parallel, one answer per request in order (null
// where drawing failed). Requests sharing a display-list key prepare it once
// through `memo`; a request gets the GPU renderer only when its generation
// is `gpu_generation` and not 0.
std::vector<SharedFrameImage> render_frame_batch_memo(std::span<const FrameRequest> requests,
                                                      FrameRenderer* gpu,
                                                      std::uint64_t gpu_generation,
                                                      FrameRenderer& cpu, DisplayListMemo& memo);
std::vector<SharedFrameImage> render_frame_batch(std::span<const FrameRequest> requests,
                                                 FrameRenderer* gpu, std::uint64_t gpu_generation,
                                                 FrameRenderer& cpu);

// Threads a batch draws on: the hardware's, at least 1 and at most 32.
std::size_t render_pool_threads();

// ---- The service

struct StageRenderService {
  // Queue lock.
  std::mutex queue_lock;
  std::deque<FrameRequest> visible;   // needed now; replaced whole
  std::deque<FrameRequest> prefetch;  // expected next; replaced whole
  std::unordered_set<std::uint64_t> in_flight;
  bool shutdown = false;

  // GPU lock.
  std::mutex gpu_lock;
  std::shared_ptr<FrameRenderer> gpu;
  std::uint64_t gpu_generation = 0;

  std::function<void()> repaint;  // called from the worker
  std::shared_ptr<FrameRenderer> cpu;

  // Cache lock.
  std::mutex cache_lock;
  FrameCache cache;

  // Memo lock.
  std::mutex memo_lock;
  std::uint64_t memo_key = 0;
  SharedDisplayList memo;

  // Raised whenever a queue receives work; the worker's only sleep condition.
  std::atomic<std::uint32_t> wake{0};
};

// Starts a thread running `body`; none when it cannot be started.
using ThreadStarter = std::optional<std::thread> (*)(std::function<void()> body);

// The stage's handle: the service and its worker. Dropping it stops and
// joins the worker.
struct StageRender {
  std::shared_ptr<StageRenderService> service;
  std::optional<std::thread> worker;  // none when the thread could not start

  StageRender() = default;
  StageRender(StageRender&& o) noexcept
      : service(std::move(o.service)), worker(std::exchange(o.worker, std::nullopt)) {}
  StageRender& operator=(StageRender&&) = delete;
  ~StageRender();
};

inline constexpr std::chrono::milliseconds kStageFrameBudget{8};
inline constexpr std::size_t kVisibleBatch = 32;

// Builds the service and starts its worker; `start_thread` replaces the
// usual std::thread start (tests make it fail).
StageRender stage_render_start(std::uint64_t cpu_budget, std::function<void()> repaint,
                               std::shared_ptr<FrameRenderer> cpu,
                               ThreadStarter start_thread = nullptr);

// The image of each request in order, or null. With a worker the misses are
// queued and the call never waits for drawing; without one they are drawn
// here, all of them (no budget) or while the budget lasts (the first always).
std::vector<SharedFrameImage> stage_render_frames(StageRender& render,
                                                  std::span<const FrameRequest> requests,
                                                  std::optional<std::chrono::nanoseconds> budget);

// Draws every missing frame on the caller's thread, whatever the worker.
std::vector<SharedFrameImage> stage_render_now(StageRender& render,
                                               std::span<const FrameRequest> requests);

// Queues the uncached requests for the worker; without a worker nothing.
void stage_render_prefetch(StageRender& render, std::span<const FrameRequest> requests);

void stage_render_show_document(StageRender& render, std::uint64_t document);

// Empties both queues, the cache and the memo; a batch being drawn is not
// inserted afterwards.
void stage_render_clear(StageRender& render);

void stage_render_set_cpu_budget(StageRender& render, std::uint64_t cpu_budget);

// Stops and joins the worker; the service stays usable without it.
void stage_render_stop(StageRender& render);

bool stage_render_has_gpu(StageRender& render);
// A renderer gets a fresh process-wide generation; none sets it to 0.
void stage_render_set_gpu(StageRender& render, std::shared_ptr<FrameRenderer> gpu);
std::uint64_t stage_render_gpu_generation(StageRender& render);

}  // namespace kestrova
