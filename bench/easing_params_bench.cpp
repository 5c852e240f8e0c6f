#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "doc/document.hpp"
#include "engine/session/easing_params.hpp"
#include "engine/session/engine.hpp"

namespace kestrova {
namespace {

// The largest list of Bézier pairs the custom form takes: a zig-zag staircase.
Json largest_custom() {
  Json pairs = Json::array();
  const std::size_t n = (kMaxEaseParamPairs - 1) / 3 * 3 + 1;  // 3n + 1 within the limit
  for (std::size_t i = 0; i < n; ++i) {
    const double x = static_cast<double>(i) / static_cast<double>(n - 1);
    pairs.push_back(Json::array({x, (i % 6 < 3) ? x : x * 0.5}));
  }
  return Json{{"ease", Json{{"custom", std::move(pairs)}}}};
}

Json largest_sampled() {
  Json values = Json::array();
  for (std::size_t i = 0; i < kMaxEaseParamSamples; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(kMaxEaseParamSamples - 1);
    values.push_back(t * t);
  }
  return Json{{"ease", Json{{"sampled", Json{{"name", "Wave"}, {"values", std::move(values)}}}}}};
}

void run(benchmark::State& state, const Json& params) {
  const Engine engine = engine_new(new_document());
  for (auto _ : state) {
    auto ease = resolve_easing_param(engine, params, "ease");
    benchmark::DoNotOptimize(ease);
  }
}

void BM_ResolveEasingLargestCustom(benchmark::State& state) {
  run(state, largest_custom());
}
BENCHMARK(BM_ResolveEasingLargestCustom)->Unit(benchmark::kMillisecond);

void BM_ResolveEasingLargestSampled(benchmark::State& state) {
  run(state, largest_sampled());
}
BENCHMARK(BM_ResolveEasingLargestSampled)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
