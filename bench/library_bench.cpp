#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "doc/document.hpp"
#include "doc/library_ops.hpp"
#include "doc/library_use.hpp"

namespace kestrova {
namespace {

constexpr std::uint64_t kSymbols = 10'000;
constexpr std::size_t kElementsPerSymbol = 100;
constexpr std::uint64_t kBitmaps = 500;

// 10,000 symbols of 100 elements each: instances of the following symbols
// and bitmap-filled shapes. The scene places symbol 1, so reachability runs
// down the whole chain. Element records are shared from a pool to keep the
// fixture small; the walks still visit a million elements.
const Document& big_library() {
  static const Document doc = [] {
    Document d = new_document();
    std::vector<Shared<Element>> pool;
    for (std::uint64_t i = 0; i < 2 * kElementsPerSymbol; ++i) {
      Element e;
      e.id = 1'000'000 + i;
      if (i % 2 == 0) {
        SymbolInstance instance;
        instance.symbol = 1 + i % kSymbols;
        e.kind = std::move(instance);
      } else {
        Shape shape;
        shape.path = Shared<Path>::make();
        BitmapFill fill;
        fill.bitmap = 100'000 + i % kBitmaps;
        shape.fill = fill;
        e.kind = std::move(shape);
      }
      pool.push_back(Shared<Element>::make(std::move(e)));
    }
    for (std::uint64_t s = 1; s <= kSymbols; ++s) {
      Keyframe kf;
      for (std::size_t k = 0; k < kElementsPerSymbol; ++k)
        kf.elements.push_back(pool[(s + k) % pool.size()]);
      SymbolInstance next;
      next.symbol = s + 1;
      Element link;
      link.kind = std::move(next);
      kf.elements.push_back(Shared<Element>::make(std::move(link)));
      Layer layer;
      layer.keyframes = {Shared<Keyframe>::make(std::move(kf))};
      Symbol symbol;
      symbol.id = s;
      symbol.name = "Symbol " + std::to_string(s);
      symbol.timeline.layers = {Shared<Layer>::make(std::move(layer))};
      d.library.push_back(Shared<Symbol>::make(std::move(symbol)));
    }
    for (std::uint64_t b = 0; b < kBitmaps; ++b) {
      Bitmap bitmap;
      bitmap.id = 100'000 + b;
      d.bitmaps.push_back(Shared<Bitmap>::make(std::move(bitmap)));
    }
    SymbolInstance first;
    first.symbol = 1;
    Element placed;
    placed.kind = std::move(first);
    Keyframe& scene_kf = keyframe_make_mut(
        layer_make_mut(scene_make_mut(d.scenes[0]).timeline.layers[0]).keyframes[0]);
    scene_kf.elements = {Shared<Element>::make(std::move(placed))};
    return d;
  }();
  return doc;
}

void BM_LibraryUseCounts(benchmark::State& state) {
  const Document& doc = big_library();
  for (auto _ : state)
    benchmark::DoNotOptimize(library_use_counts(doc));
  state.SetItemsProcessed(state.iterations() * kSymbols * kElementsPerSymbol);
}
BENCHMARK(BM_LibraryUseCounts)->Unit(benchmark::kMillisecond);

void BM_UnreachedLibraryItems(benchmark::State& state) {
  const Document& doc = big_library();
  for (auto _ : state)
    benchmark::DoNotOptimize(unreached_library_items(doc));
  state.SetItemsProcessed(state.iterations() * kSymbols * kElementsPerSymbol);
}
BENCHMARK(BM_UnreachedLibraryItems)->Unit(benchmark::kMillisecond);

// A folder holding "Bird", "Bird 2" ... "Bird n": proposing "Bird" tries
// every number, so the cost shows whether names are folded once per call.
void BM_UniqueLibraryItemName(benchmark::State& state) {
  const auto n = static_cast<std::uint64_t>(state.range(0));
  Document doc = new_document();
  for (std::uint64_t i = 1; i <= n; ++i) {
    Symbol symbol;
    symbol.id = i;
    symbol.name = i == 1 ? std::string("Bird") : "B\u00cfRD " + std::to_string(i);
    doc.library.push_back(Shared<Symbol>::make(std::move(symbol)));
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(unique_library_item_name(doc, std::nullopt, "b\u00efrd"));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_UniqueLibraryItemName)
    ->RangeMultiplier(10)
    ->Range(100, 10'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrova
