#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "doc/document.hpp"
#include "engine/session/edit_stack.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/stage_render.hpp"
#include "engine/session/stage_view.hpp"

namespace kestrova {
namespace {

// Holds every frame it is asked for until released, so queued misses stay
// queued and the worker never competes with the measured thread.
class HeldRenderer : public FrameRenderer {
 public:
  std::expected<FrameImage, std::string> render(const FrameRequest&, const DisplayList&) override {
    std::unique_lock lock(mutex_);
    released_.wait(lock, [&] { return open_; });
    return std::unexpected(std::string("released"));
  }
  void release() {
    std::lock_guard lock(mutex_);
    open_ = true;
    released_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool open_ = false;
};

FrameRequest request(std::uint64_t key, const std::shared_ptr<const Document>& document) {
  FrameRequest r;
  r.frame_key = key;
  r.display_key = key;
  r.document = document;
  r.document_id = 1;
  r.view = {64, 36, {}};
  return r;
}

// The UI thread's cost per stage frame in background mode: a lock, look-ups
// among 1,000 cached images and, with misses, one queue swap.
void BM_StageRenderFramesBackground(benchmark::State& state) {
  const auto misses = static_cast<std::uint64_t>(state.range(0));
  auto renderer = std::make_shared<HeldRenderer>();
  StageRender render = stage_render_start(kStageCpuBudgetBytes, nullptr, renderer);
  const auto document = std::make_shared<const Document>(new_document());
  {
    std::lock_guard lock(render.service->cache_lock);
    for (std::uint64_t key = 1; key <= 1000; ++key) {
      auto image = std::make_shared<FrameImage>();
      image->frame_key = key;
      image->document = 1;
      image->width = 64;
      image->height = 36;
      image->rgba.assign(64 * 36 * 4, 0);
      frame_cache_insert(render.service->cache, std::move(image));
    }
  }
  // One frame the worker holds in flight, so later misses queue and stay.
  const std::vector<FrameRequest> held = {request(5000, document)};
  stage_render_frames(render, held, std::nullopt);

  std::vector<FrameRequest> requests;
  for (std::uint64_t i = 0; i < 4; ++i)
    requests.push_back(request(100 + i * 200, document));
  for (std::uint64_t i = 0; i < misses; ++i)
    requests.push_back(request(10'000 + i, document));
  for (auto _ : state) {
    benchmark::DoNotOptimize(stage_render_frames(render, requests, std::nullopt));
  }
  renderer->release();
  stage_render_stop(render);
}
BENCHMARK(BM_StageRenderFramesBackground)->Arg(0)->Arg(1)->Arg(8);

// stage_view_document every stage frame: a copy with no level open, a cache
// hit with one.
void BM_StageViewDocument(benchmark::State& state) {
  Document d = new_document();
  Symbol symbol;
  symbol.id = 50;
  symbol.timeline.layers.push_back(Shared<Layer>::make(layer_new(51, "Layer 1")));
  d.library.push_back(Shared<Symbol>::make(std::move(symbol)));
  for (std::uint64_t i = 0; i < 200; ++i) {
    Symbol other;
    other.id = 100 + i;
    d.library.push_back(Shared<Symbol>::make(std::move(other)));
  }
  d.next_id = 1000;
  Engine engine = engine_new(std::move(d));
  if (state.range(0) == 1)
    enter_symbol_edit(engine, EditKind::SymbolStep, 50, std::nullopt, Affine::identity(), 0);
  for (auto _ : state)
    benchmark::DoNotOptimize(stage_view_document(engine));
}
BENCHMARK(BM_StageViewDocument)->Arg(0)->Arg(1);

}  // namespace
}  // namespace kestrova
