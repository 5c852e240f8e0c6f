// SVG import: a drawing of 100,000 stroked cubic paths (about 13 MB), in ms
// and MB/s; and one large path (10,000 commands) referenced by `use`
// 200,000 times, which shares the parsed path and stays within the
// import's work budget.

#include <benchmark/benchmark.h>

#include <string>

#include "svg/svg_import.hpp"

namespace kestrova {
namespace {

const std::string& many_paths() {
  static const std::string text = [] {
    std::string s = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 1000 1000'>";
    for (int i = 0; i < 100'000; ++i) {
      const std::string x = std::to_string(i % 1000), y = std::to_string(i / 100);
      s += "<path d='M" + x + " " + y + "C" + x + " 10 20 " + y +
           " 30 40c1 2 3 4 5 6' fill='none' "
           "stroke='#336699' stroke-width='2'/>";
    }
    return s + "</svg>";
  }();
  return text;
}

const std::string& many_uses() {
  static const std::string text = [] {
    std::string s = "<svg xmlns='http://www.w3.org/2000/svg'><defs><path id='p' d='M0 0";
    for (int i = 0; i < 10'000; ++i)
      s += "L" + std::to_string(i % 97) + " " + std::to_string(i % 89);
    s += "Z'/></defs>";
    for (int i = 0; i < 200'000; ++i)
      s += "<use href='#p' x='" + std::to_string(i % 100) + "'/>";
    return s + "</svg>";
  }();
  return text;
}

void BM_SvgImportManyPaths(benchmark::State& state) {
  const std::string& text = many_paths();
  for (auto _ : state) {
    auto r = import_svg(text);
    benchmark::DoNotOptimize(r);
  }
  state.counters["input_MB"] = static_cast<double>(text.size()) / 1e6;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SvgImportManyPaths)->Unit(benchmark::kMillisecond);

void BM_SvgImportSharedUse(benchmark::State& state) {
  const std::string& text = many_uses();
  std::size_t elements = 0;
  for (auto _ : state) {
    auto r = import_svg(text);
    elements = 0;
    if (r)
      for (const auto& run : r->runs)
        elements += run.elements.size();
    benchmark::DoNotOptimize(elements);
  }
  state.counters["elements"] = static_cast<double>(elements);
}
BENCHMARK(BM_SvgImportSharedUse)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
