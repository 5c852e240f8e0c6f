// Raster filters on a 2048² layer, and 196 feathered (blurred) circles at 1080p.
#include <benchmark/benchmark.h>

#include <cmath>

#include "doc/display_list.hpp"
#include "render/filters.hpp"
#include "render/render_image.hpp"

namespace kestrova {
namespace {

void BM_ApplyFiltersBlur255Quality3(benchmark::State& state) {
  constexpr std::uint32_t kSide = 2048;
  std::vector<float> surface(std::size_t{kSide} * kSide * 4, 0.0f);
  for (std::uint32_t y = 512; y < 1536; ++y)
    for (std::uint32_t x = 512; x < 1536; ++x)
      for (int c = 0; c < 4; ++c)
        surface[(std::size_t{y} * kSide + x) * 4 + static_cast<std::size_t>(c)] = 1;
  DropShadowFilter shadow;
  BevelFilter bevel;
  const std::vector<Filter> filters{BlurFilter{3, 255, 255}, shadow, bevel};
  for (auto _ : state) {
    std::vector<float> work = surface;
    apply_filters(work, std::uint64_t{kSide} * kSide, kSide, kSide, filters, 1);
    benchmark::DoNotOptimize(work.data());
  }
}
BENCHMARK(BM_ApplyFiltersBlur255Quality3)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FeatheredCircles1080p(benchmark::State& state) {
  DisplayList list;
  for (int i = 0; i < 196; ++i) {
    DisplayGroup g;
    g.filters = Shared<std::vector<Filter>>::make(std::vector<Filter>{BlurFilter{2, 12, 12}});
    list.groups.push_back(g);
    Path p;
    const float cx = 70 + 130 * static_cast<float>(i % 14),
                cy = 40 + 75 * static_cast<float>(i / 14);
    p.move_to({cx + 30, cy});
    for (int k = 1; k < 48; ++k) {
      const float a = static_cast<float>(k) * 6.2831853f / 48;
      p.line_to({cx + 30 * std::cos(a), cy + 30 * std::sin(a)});
    }
    p.close();
    DisplayItem item;
    item.path = Shared<Path>::make(std::move(p));
    item.fill = SolidPaint{{0.2f, 0.5f, 0.9f, 1}};
    item.group = static_cast<std::uint32_t>(i);
    list.items.push_back(std::move(item));
  }
  RenderParams params;
  params.width = 1920;
  params.height = 1080;
  for (auto _ : state)
    benchmark::DoNotOptimize(render_image(list, params)->first.pixels.data());
  // Peak memory: the output (33 MB) plus one layer at a time.
  state.counters["output_MB"] = 1920.0 * 1080 * 16 / 1e6;
}
BENCHMARK(BM_FeatheredCircles1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kestrova
