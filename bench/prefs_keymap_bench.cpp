// The key map in force and its chord index for a table of 1,000 actions,
// each with saved keys: rebuilt at start-up, on every change of the
// preferences and after the saved commands are reloaded.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/prefs/keymap.hpp"

namespace kestrova {
namespace {

constexpr int kActions = 1000;

std::vector<KeymapEntry> table() {
  std::vector<KeymapEntry> out;
  const std::string mods[] = {"", "Ctrl+", "Ctrl+Shift+", "Ctrl+Alt+Shift+", "Alt+"};
  for (int i = 0; i < kActions; ++i) {
    const std::string key = "F" + std::to_string(1 + i % 35);
    out.push_back({{mods[i % 5] + key, mods[(i + 1) % 5] + key},
                   "action" + std::to_string(i),
                   "Action",
                   "Group"});
  }
  return out;
}

void BM_EffectiveKeymapAndChordIndex(benchmark::State& state) {
  const std::vector<KeymapEntry> entries = table();
  ShortcutMap saved;
  for (int i = 0; i < kActions; i += 2)
    saved["action" + std::to_string(i)] = {"Shift+Alt+" + std::to_string(i % 10), "Ctrl+Q"};
  for (auto _ : state) {
    const KeymapInForce keymap = effective_keymap(entries, saved);
    benchmark::DoNotOptimize(build_chord_index(keymap));
  }
  state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_EffectiveKeymapAndChordIndex)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrova
