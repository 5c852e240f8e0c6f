// Loading and saving the largest preferences file the limits allow (200
// brushes, 200 filter presets of 16 entries, 100 publish presets, 50 saved
// workspaces, 1,000 shortcuts, 20 recent files), with nlohmann parsing and
// dumping the same text in the same run as a yardstick. Not a hot path: it
// runs at start-up and on each change of the preferences.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "engine/prefs/prefs_reader.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/prefs/prefs_writer.hpp"
#include "engine/services/file_layer.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

Prefs largest_prefs() {
  Prefs p = prefs_default();
  for (int i = 0; i < 200; ++i) {
    BrushPreset b;
    b.name = "Brush " + std::to_string(i);
    b.size = 1.5f + static_cast<float>(i);
    p.brushes.push_back(b);
    FilterPreset f{"Look " + std::to_string(i), {}};
    for (int k = 0; k < 16; ++k) {
      GradientGlowFilter g;
      g.stops = {{0, Rgba{1, 1, 1, 0}}, {1, Rgba{0, 0, 0, 1}}};
      f.filters.push_back(k % 2 ? FilterEntry{g, true} : FilterEntry{DropShadowFilter{}, false});
    }
    p.filter_presets.push_back(f);
  }
  for (int i = 0; i < 100; ++i)
    p.publish_presets["Preset " + std::to_string(i)] = default_publish_profile();
  for (int i = 0; i < 50; ++i)
    p.workspaces.saved["Space " + std::to_string(i)] = *builtin_workspace_layout("designer");
  for (int i = 0; i < 1000; ++i)
    p.shortcuts["macro:cmd" + std::to_string(i)] = {"Ctrl+Alt+F" + std::to_string(1 + i % 35)};
  for (int i = 0; i < 20; ++i)
    p.recent.push_back({"/home/u/film " + std::to_string(i) + ".kestrova", i < 10});
  return p;
}

struct Folder {
  fs::path path = *make_private_temp_dir();
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

void BM_PrefsLoad(benchmark::State& state) {
  Folder folder;
  const std::string text = *write_prefs_text(largest_prefs());
  (void)save_prefs(folder.path, largest_prefs());
  for (auto _ : state)
    benchmark::DoNotOptimize(load_prefs(folder.path, {}));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["file_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_PrefsLoad)->Unit(benchmark::kMillisecond);

void BM_PrefsSave(benchmark::State& state) {
  Folder folder;
  const Prefs prefs = largest_prefs();
  const std::string text = *write_prefs_text(prefs);
  for (auto _ : state)
    benchmark::DoNotOptimize(save_prefs(folder.path, prefs));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PrefsSave)->Unit(benchmark::kMillisecond);

// The reading and writing alone, without the disk and the settling.
void BM_PrefsReadText(benchmark::State& state) {
  const std::string text = *write_prefs_text(largest_prefs());
  for (auto _ : state)
    benchmark::DoNotOptimize(read_prefs_text(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PrefsReadText)->Unit(benchmark::kMillisecond);

void BM_PrefsWriteText(benchmark::State& state) {
  const Prefs prefs = largest_prefs();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto text = write_prefs_text(prefs);
    bytes = text->size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_PrefsWriteText)->Unit(benchmark::kMillisecond);

void BM_PrefsNlohmannParseDump(benchmark::State& state) {
  const std::string text = *write_prefs_text(largest_prefs());
  for (auto _ : state) {
    const nlohmann::json value = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(value.dump(2));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PrefsNlohmannParseDump)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
