#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "text/font_catalogue.hpp"
#include "text/rich_text.hpp"

namespace kestrova {
namespace {

// Noto Sans draws the Latin text; DejaVu Sans is the one fallback face, for
// the Hebrew and Arabic it lacks.
constexpr const char* kNotoSans = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::optional<FontCatalogue> bench_catalogue() {
  if (!std::filesystem::exists(kNotoSans) || !std::filesystem::exists(kDejaVuSans))
    return std::nullopt;
  FontIndex index;
  index.load_font_file(kNotoSans);
  index.load_font_file(kDejaVuSans);
  return font_catalogue_build(std::move(index));
}

// About 10,000 characters of sentences mixing Latin, Hebrew and Arabic.
std::string mixed_text() {
  const std::string sentence =
      "The studio \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD draws "
      "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 text. ";
  std::string text;
  std::size_t chars = 0;
  const std::size_t per_sentence = 61;
  while (chars + per_sentence <= 10'000) {
    text += sentence;
    chars += per_sentence;
  }
  return text;
}

void lay_out(const FontCatalogue& catalogue, const std::string& text, bool wrap, float width,
             benchmark::State& state) {
  StyleRun run;
  run.family = "Noto Sans";
  run.size = 16;
  TextLayoutRequest request;
  request.text = text;
  request.runs = std::span(&run, 1);
  request.wrap = wrap;
  request.box_width = width;
  auto layout = layout_rich_text(catalogue, request, false);
  if (!layout) state.SkipWithError(text_layout_error_text(layout.error()).c_str());
  benchmark::DoNotOptimize(layout);
}

// The first layout on a fresh catalogue: coverage answers are read from the
// faces and the fallback search fills the shared caches.
void BM_TextLayoutMixedFirst(benchmark::State& state) {
  const std::string text = mixed_text();
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<FontCatalogue> catalogue = bench_catalogue();
    if (!catalogue) {
      state.SkipWithError("fonts-noto-core and fonts-dejavu-core are needed");
      break;
    }
    state.ResumeTiming();
    lay_out(*catalogue, text, true, 400, state);
    state.PauseTiming();
    state.counters["coverage_reads"] =
        static_cast<double>(font_catalogue_stats(*catalogue).coverage_reads);
    catalogue.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TextLayoutMixedFirst)->Unit(benchmark::kMillisecond);

// Later layouts of the same text: every coverage and fallback answer comes
// from the catalogue's caches. Only the run's face and the fallback face
// are mapped to shape with; no face is read for coverage or searched.
void BM_TextLayoutMixedAgain(benchmark::State& state) {
  std::optional<FontCatalogue> catalogue = bench_catalogue();
  if (!catalogue) {
    state.SkipWithError("fonts-noto-core and fonts-dejavu-core are needed");
    return;
  }
  const std::string text = mixed_text();
  lay_out(*catalogue, text, true, 400, state);
  const FontCatalogueStats before = font_catalogue_stats(*catalogue);
  for (auto _ : state)
    lay_out(*catalogue, text, true, 400, state);
  const FontCatalogueStats after = font_catalogue_stats(*catalogue);
  const auto per_layout = [&](std::uint64_t a, std::uint64_t b) {
    return benchmark::Counter(static_cast<double>(b - a) / static_cast<double>(state.iterations()));
  };
  state.counters["coverage_reads"] = per_layout(before.coverage_reads, after.coverage_reads);
  state.counters["index_scans"] = per_layout(before.index_scans, after.index_scans);
  state.counters["coverage_hits"] = per_layout(before.coverage_hits, after.coverage_hits);
  state.counters["fallback_hits"] = per_layout(before.fallback_hits, after.fallback_hits);
  state.counters["files_mapped"] = per_layout(before.files_mapped, after.files_mapped);
}
BENCHMARK(BM_TextLayoutMixedAgain)->Unit(benchmark::kMillisecond);

// 100,000 Latin characters wrapped at 400 px.
void BM_TextLayoutLatinWrapped(benchmark::State& state) {
  std::optional<FontCatalogue> catalogue = bench_catalogue();
  if (!catalogue) {
    state.SkipWithError("fonts-noto-core and fonts-dejavu-core are needed");
    return;
  }
  const std::string words = "Lorem ipsum dolor sit amet, consectetur adipiscing elit. ";
  std::string text;
  while (text.size() + words.size() <= kMaxTextChars)
    text += words;
  text.resize(kMaxTextChars, 'x');
  for (auto _ : state)
    lay_out(*catalogue, text, true, 400, state);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TextLayoutLatinWrapped)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
