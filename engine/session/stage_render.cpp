#include "engine/session/stage_render.hpp"

#include <pthread.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "doc/display_list.hpp"
#include "doc/frame_compose.hpp"
#include "doc/timeline_query.hpp"
#include "engine/session/sip_hash.hpp"
#include "engine/session/stage_view.hpp"

namespace kestrova {
namespace {

// Linux allows 15 bytes; this name uses all of them.
constexpr char kWorkerName[] = "kestrova-render";
static_assert(sizeof(kWorkerName) - 1 <= 15);

std::atomic<std::uint64_t> g_next_gpu_generation{1};

std::uint64_t extend_key(std::uint64_t key, std::string_view tag) {
  HashInput h;
  h.u64(key).text(tag).u8(0xFF);
  return h.sip13();
}

// Runs fn(0..n-1) on up to `render_pool_threads()` threads. Threads that
// cannot be started leave their share to the ones that did.
void parallel_for(std::size_t n, const std::function<void(std::size_t)>& fn) {
  const std::size_t threads = std::min(n, render_pool_threads());
  std::atomic<std::size_t> next{0};
  auto drain = [&] {
    for (std::size_t i = next.fetch_add(1); i < n; i = next.fetch_add(1))
      fn(i);
  };
  std::vector<std::thread> helpers;
  for (std::size_t t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back(drain);
    } catch (const std::system_error&) {
      break;
    }
  }
  drain();
  for (std::thread& helper : helpers)
    helper.join();
}

SharedFrameImage draw_one(const FrameRequest& request, const DisplayList& list, FrameRenderer* gpu,
                          FrameRenderer& cpu) {
  try {
    std::expected<FrameImage, std::string> image = render_export_frame(request, list, gpu, cpu);
    if (!image) return nullptr;
    return std::make_shared<const FrameImage>(std::move(*image));
  } catch (...) {
    // A renderer that throws loses its frame, never the thread.
    return nullptr;
  }
}

struct GpuSnapshot {
  std::shared_ptr<FrameRenderer> renderer;
  std::uint64_t generation = 0;
};

GpuSnapshot take_gpu(StageRenderService& s) {
  std::lock_guard lock(s.gpu_lock);
  return {s.gpu, s.gpu_generation};
}

void raise_wake(StageRenderService& s) {
  s.wake.fetch_add(1, std::memory_order_release);
  s.wake.notify_all();
}

// Counted look-ups; answers the slots and the indexes of the misses.
std::vector<SharedFrameImage> look_up(StageRenderService& s, std::span<const FrameRequest> requests,
                                      std::vector<std::size_t>& misses) {
  std::vector<SharedFrameImage> slots(requests.size());
  std::lock_guard lock(s.cache_lock);
  for (std::size_t i = 0; i < requests.size(); ++i) {
    slots[i] = frame_cache_get(s.cache, requests[i].frame_key);
    if (!slots[i]) misses.push_back(i);
  }
  return slots;
}

void insert_all(StageRenderService& s, const std::vector<SharedFrameImage>& images) {
  std::lock_guard lock(s.cache_lock);
  for (const SharedFrameImage& image : images)
    if (image) frame_cache_insert(s.cache, image);
}

std::vector<SharedFrameImage> draw_unlimited(StageRenderService& s,
                                             std::span<const FrameRequest> requests) {
  std::vector<std::size_t> misses;
  std::vector<SharedFrameImage> slots = look_up(s, requests, misses);
  if (misses.empty()) return slots;
  std::vector<FrameRequest> wanted;
  wanted.reserve(misses.size());
  for (std::size_t i : misses)
    wanted.push_back(requests[i]);
  const GpuSnapshot gpu = take_gpu(s);
  const std::vector<SharedFrameImage> drawn =
      render_frame_batch(wanted, gpu.renderer.get(), gpu.generation, *s.cpu);
  insert_all(s, drawn);
  for (std::size_t k = 0; k < misses.size(); ++k)
    slots[misses[k]] = drawn[k];
  return slots;
}

std::vector<SharedFrameImage> draw_within(StageRenderService& s,
                                          std::span<const FrameRequest> requests,
                                          std::chrono::nanoseconds budget) {
  std::vector<std::size_t> misses;
  std::vector<SharedFrameImage> slots = look_up(s, requests, misses);
  if (misses.empty()) return slots;
  const auto start = std::chrono::steady_clock::now();
  const GpuSnapshot gpu = take_gpu(s);
  std::vector<SharedFrameImage> drawn(misses.size());
  for (std::size_t k = 0; k < misses.size(); ++k) {
    // The first miss is drawn whatever it costs, so the stage always moves on.
    if (k > 0 && std::chrono::steady_clock::now() - start >= budget) break;
    const FrameRequest& request = requests[misses[k]];
    SharedDisplayList list;
    {
      std::lock_guard lock(s.memo_lock);
      if (s.memo && s.memo_key == request.display_key) list = s.memo;
    }
    if (!list) {
      list = frame_request_display_list(request);
      std::lock_guard lock(s.memo_lock);
      s.memo = list;
      s.memo_key = request.display_key;
    }
    const bool use_gpu =
        gpu.renderer && gpu.generation != 0 && request.gpu_generation == gpu.generation;
    drawn[k] = draw_one(request, *list, use_gpu ? gpu.renderer.get() : nullptr, *s.cpu);
  }
  insert_all(s, drawn);
  for (std::size_t k = 0; k < misses.size(); ++k)
    slots[misses[k]] = drawn[k];
  return slots;
}

// One turn of the worker: false when it should end.
bool worker_turn(StageRenderService& s, DisplayListMemo& memo) {
  std::vector<FrameRequest> batch;
  std::uint64_t generation = 0;
  {
    std::unique_lock lock(s.queue_lock);
    if (s.shutdown) return false;
    std::deque<FrameRequest>* queue = nullptr;
    std::size_t take = 0;
    if (!s.visible.empty()) {
      queue = &s.visible;
      take = kVisibleBatch;
    } else if (!s.prefetch.empty()) {
      queue = &s.prefetch;
      take = render_pool_threads();
    } else {
      // Read under the lock that guards the queues: a producer fills a queue
      // before raising the counter, so no wake-up falls between.
      const std::uint32_t seen = s.wake.load(std::memory_order_acquire);
      lock.unlock();
      s.wake.wait(seen, std::memory_order_acquire);
      return true;
    }
    take = std::min(take, queue->size());
    batch.assign(std::make_move_iterator(queue->begin()),
                 std::make_move_iterator(queue->begin() + static_cast<std::ptrdiff_t>(take)));
    queue->erase(queue->begin(), queue->begin() + static_cast<std::ptrdiff_t>(take));
    for (const FrameRequest& request : batch)
      s.in_flight.insert(request.frame_key);
    std::lock_guard cache_lock(s.cache_lock);
    generation = s.cache.generation;
  }
  std::vector<std::uint64_t> taken;
  taken.reserve(batch.size());
  for (const FrameRequest& request : batch)
    taken.push_back(request.frame_key);

  bool drew = false;
  try {
    {
      std::lock_guard lock(s.cache_lock);
      std::erase_if(
          batch, [&](const FrameRequest& r) { return frame_cache_contains(s.cache, r.frame_key); });
    }
    const GpuSnapshot gpu = take_gpu(s);
    const std::vector<SharedFrameImage> images =
        render_frame_batch_memo(batch, gpu.renderer.get(), gpu.generation, *s.cpu, memo);
    drew = std::any_of(images.begin(), images.end(), [](const auto& i) { return i != nullptr; });
    std::lock_guard lock(s.cache_lock);
    // A clear while drawing means these images belong to a state the stage
    // has left.
    if (s.cache.generation == generation) {
      for (const SharedFrameImage& image : images)
        if (image) frame_cache_insert(s.cache, image);
    }
  } catch (...) {
    memo.clear();
  }
  {
    std::lock_guard lock(s.queue_lock);
    for (std::uint64_t key : taken)
      s.in_flight.erase(key);
    if (s.visible.empty() && s.prefetch.empty()) memo.clear();
  }
  // Only new pictures are worth a repaint: a frame that fails every time
  // would otherwise be asked for and failed again without end.
  if (drew && s.repaint) s.repaint();
  return true;
}

void stage_render_worker(std::shared_ptr<StageRenderService> service) {
  pthread_setname_np(pthread_self(), kWorkerName);
  DisplayListMemo memo;
  while (worker_turn(*service, memo)) {
  }
}

// Stands in when the stage hands over no renderer: every frame stays empty.
class NoRenderer : public FrameRenderer {
 public:
  std::expected<FrameImage, std::string> render(const FrameRequest&, const DisplayList&) override {
    return std::unexpected(std::string("no frame renderer is installed"));
  }
};

std::optional<std::thread> start_std_thread(std::function<void()> body) {
  try {
    return std::thread(std::move(body));
  } catch (const std::system_error&) {
    return std::nullopt;
  }
}

}  // namespace

// ---- Requests

FrameRequest make_frame_request(std::shared_ptr<const Document> document, std::uint64_t document_id,
                                std::uint64_t document_key, std::uint32_t frame,
                                const RenderView& view,
                                const std::optional<OnionSkinSettings>& onion,
                                std::uint64_t gpu_generation) {
  FrameRequest request;
  request.document = std::move(document);
  request.document_id = document_id;
  request.frame = frame;
  request.view = view;
  if (onion && (onion->on || onion->edit_multiple)) request.onion = onion;

  HashInput content;
  content.text("display").u64(document_id).u64(document_key).u32(frame);
  if (request.onion)
    content.u64(1).u64(render_cache_key(*request.onion));
  else
    content.u64(0);
  request.display_key = content.sip13();

  HashInput picture;
  picture.u64(request.display_key).text("view").u32(view.width).u32(view.height);
  for (float v : view.transform.m)
    picture.f32(v);
  request.frame_key = picture.sip13();
  if (gpu_generation != 0) {
    HashInput gpu;
    gpu.u64(request.frame_key).text("gpu").u8(0xFF).u64(gpu_generation);
    request.frame_key = gpu.sip13();
    request.gpu_generation = gpu_generation;
  }
  return request;
}

std::uint64_t video_frames_key(const VideoFrames& frames, std::uint64_t key) {
  HashInput h;
  h.u64(key).text("video").u8(0xFF);
  if (frames)
    for (const VideoFrame& f : *frames)
      h.u64(f.layer).u64(f.frame);
  return h.sip13();
}

// The view's wrapper layer id stands for the view: the keys it extends
// already name the document state it was built from.
std::uint64_t in_place_key(const InPlaceView& view, std::uint64_t key) {
  HashInput h;
  h.u64(key).text("front").u8(0xFF).u64(view.content_layer_id);
  return h.sip13();
}

FrameRequest camera_cache_key(FrameRequest request, bool camera_view) {
  if (!camera_view || request.camera_keyed) return request;
  request.frame_key = extend_key(request.frame_key, "camera");
  request.display_key = extend_key(request.display_key, "camera");
  request.camera_keyed = true;
  return request;
}

FrameRequest frame_request_with_video(FrameRequest request, VideoFrames frames) {
  if (!frames || frames->empty()) return request;
  request.frame_key = video_frames_key(frames, request.frame_key);
  request.display_key = video_frames_key(frames, request.display_key);
  request.video = std::move(frames);
  return request;
}

FrameRequest frame_request_with_in_place(FrameRequest request,
                                         std::shared_ptr<const InPlaceView> view) {
  if (request.onion && view) {
    request.frame_key = in_place_key(*view, request.frame_key);
    request.display_key = in_place_key(*view, request.display_key);
  }
  request.in_place = std::move(view);
  return request;
}

SharedDisplayList frame_request_display_list(const FrameRequest& request) {
  if (!request.document) return std::make_shared<const DisplayList>();
  // The in-place view is already composited into the stage document's scene;
  // onion skins and reference-video frames join the list once their builders
  // exist.
  const SceneFrame at = scene_at_global_frame(*request.document, request.frame);
  return std::make_shared<const DisplayList>(
      scene_display_list(*request.document, at.scene, at.frame));
}

// ---- Drawing

std::expected<FrameImage, std::string> render_export_frame(const FrameRequest& request,
                                                           const DisplayList& list,
                                                           FrameRenderer* gpu, FrameRenderer& cpu) {
  std::string note;
  if (gpu) {
    std::expected<FrameImage, std::string> image = gpu->render(request, list);
    if (image && image->width == request.view.width && image->height == request.view.height) {
      image->frame_key = request.frame_key;
      image->document = request.document_id;
      return image;
    }
    note = image ? "the GPU returned a wrong-sized image" : "the GPU renderer failed on this frame";
  }
  std::expected<FrameImage, std::string> image = cpu.render(request, list);
  if (!image) return image;
  image->frame_key = request.frame_key;
  image->document = request.document_id;
  image->gpu_note = std::move(note);
  return image;
}

std::vector<SharedFrameImage> render_frame_batch_memo(std::span<const FrameRequest> requests,
                                                      FrameRenderer* gpu,
                                                      std::uint64_t gpu_generation,
                                                      FrameRenderer& cpu, DisplayListMemo& memo) {
  // Prepare each display list once, in parallel, before any drawing reads
  // the map.
  // Each thread writes only its own slot, made beforehand.
  std::vector<std::pair<const FrameRequest*, SharedDisplayList*>> to_prepare;
  for (const FrameRequest& request : requests) {
    const auto [slot, fresh] = memo.try_emplace(request.display_key);
    if (fresh) to_prepare.emplace_back(&request, &slot->second);
  }
  parallel_for(to_prepare.size(), [&](std::size_t k) {
    SharedDisplayList list;
    try {
      list = frame_request_display_list(*to_prepare[k].first);
    } catch (...) {
      list = std::make_shared<const DisplayList>();
    }
    *to_prepare[k].second = std::move(list);
  });

  std::vector<SharedFrameImage> images(requests.size());
  parallel_for(requests.size(), [&](std::size_t i) {
    const FrameRequest& request = requests[i];
    const bool use_gpu = gpu && gpu_generation != 0 && request.gpu_generation == gpu_generation;
    images[i] = draw_one(request, *memo.at(request.display_key), use_gpu ? gpu : nullptr, cpu);
  });
  return images;
}

std::vector<SharedFrameImage> render_frame_batch(std::span<const FrameRequest> requests,
                                                 FrameRenderer* gpu, std::uint64_t gpu_generation,
                                                 FrameRenderer& cpu) {
  DisplayListMemo memo;
  return render_frame_batch_memo(requests, gpu, gpu_generation, cpu, memo);
}

std::size_t render_pool_threads() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 32);
}

// ---- The service

StageRender::~StageRender() {
  if (service && worker) stage_render_stop(*this);
}

StageRender stage_render_start(std::uint64_t cpu_budget, std::function<void()> repaint,
                               std::shared_ptr<FrameRenderer> cpu, ThreadStarter start_thread) {
  StageRender render;
  render.service = std::make_shared<StageRenderService>();
  render.service->repaint = std::move(repaint);
  render.service->cpu = cpu ? std::move(cpu) : std::make_shared<NoRenderer>();
  render.service->cache = frame_cache_new(cpu_budget, kStageGpuBudgetBytes);
  std::function<void()> body = [service = render.service] { stage_render_worker(service); };
  render.worker = (start_thread ? start_thread : start_std_thread)(std::move(body));
  return render;
}

std::vector<SharedFrameImage> stage_render_frames(StageRender& render,
                                                  std::span<const FrameRequest> requests,
                                                  std::optional<std::chrono::nanoseconds> budget) {
  StageRenderService& s = *render.service;
  if (!render.worker) {
    if (!budget) return draw_unlimited(s, requests);
    return draw_within(s, requests, *budget);
  }
  std::vector<std::size_t> misses;
  std::vector<SharedFrameImage> slots = look_up(s, requests, misses);
  if (misses.empty()) return slots;
  bool queued = false;
  {
    std::lock_guard lock(s.queue_lock);
    s.visible.clear();
    for (std::size_t i : misses)
      if (!s.in_flight.contains(requests[i].frame_key)) s.visible.push_back(requests[i]);
    queued = !s.visible.empty();
  }
  if (queued) raise_wake(s);
  return slots;
}

std::vector<SharedFrameImage> stage_render_now(StageRender& render,
                                               std::span<const FrameRequest> requests) {
  return draw_unlimited(*render.service, requests);
}

void stage_render_prefetch(StageRender& render, std::span<const FrameRequest> requests) {
  if (!render.worker) return;
  StageRenderService& s = *render.service;
  std::vector<const FrameRequest*> wanted;
  {
    std::lock_guard lock(s.cache_lock);
    for (const FrameRequest& request : requests)
      if (!frame_cache_contains(s.cache, request.frame_key)) wanted.push_back(&request);
  }
  bool queued = false;
  {
    std::lock_guard lock(s.queue_lock);
    s.prefetch.clear();
    for (const FrameRequest* request : wanted)
      s.prefetch.push_back(*request);
    queued = !s.prefetch.empty();
  }
  if (queued) raise_wake(s);
}

void stage_render_show_document(StageRender& render, std::uint64_t document) {
  StageRenderService& s = *render.service;
  std::lock_guard lock(s.cache_lock);
  frame_cache_touch_document(s.cache, document);
}

void stage_render_clear(StageRender& render) {
  StageRenderService& s = *render.service;
  {
    std::lock_guard queue_lock(s.queue_lock);
    s.visible.clear();
    s.prefetch.clear();
    std::lock_guard cache_lock(s.cache_lock);
    frame_cache_clear(s.cache);
  }
  std::lock_guard memo_lock(s.memo_lock);
  s.memo.reset();
  s.memo_key = 0;
}

void stage_render_set_cpu_budget(StageRender& render, std::uint64_t cpu_budget) {
  StageRenderService& s = *render.service;
  std::lock_guard lock(s.cache_lock);
  frame_cache_set_budgets(s.cache, cpu_budget, s.cache.gpu_budget);
}

void stage_render_stop(StageRender& render) {
  StageRenderService& s = *render.service;
  {
    std::lock_guard lock(s.queue_lock);
    s.shutdown = true;
    s.visible.clear();
    s.prefetch.clear();
  }
  raise_wake(s);
  if (render.worker && render.worker->joinable()) render.worker->join();
  render.worker.reset();
}

bool stage_render_has_gpu(StageRender& render) {
  std::lock_guard lock(render.service->gpu_lock);
  return render.service->gpu != nullptr;
}

void stage_render_set_gpu(StageRender& render, std::shared_ptr<FrameRenderer> gpu) {
  StageRenderService& s = *render.service;
  std::lock_guard lock(s.gpu_lock);
  s.gpu_generation = gpu ? g_next_gpu_generation.fetch_add(1) : 0;
  s.gpu = std::move(gpu);
}

std::uint64_t stage_render_gpu_generation(StageRender& render) {
  std::lock_guard lock(render.service->gpu_lock);
  return render.service->gpu_generation;
}

}  // namespace kestrova
