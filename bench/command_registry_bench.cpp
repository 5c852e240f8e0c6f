#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/session/command_context.hpp"
#include "engine/session/command_registry.hpp"

namespace kestrova {
namespace {

constexpr int kCommands = 406;

// Never called: lookups only copy the pointer.
CommandOutcomeResult no_op(CommandContext&) {
  return std::unexpected(CommandError::cancelled());
}

// Ids shaped like the real ones: a few dozen families, verbs with underscores.
struct SyntheticTable {
  std::vector<std::string> ids;
  std::vector<CommandSpec> records;

  SyntheticTable() {
    static constexpr const char* kFamilies[] = {
        "file",   "edit",   "doc",   "frames", "layer", "camera", "bone",   "warp",  "motion",
        "ease",   "hint",   "scene", "draw",   "paint", "shape",  "modify", "text",  "library",
        "swatch", "filter", "data",  "raw",    "macro", "plugin", "view",   "symbol"};
    constexpr int kFamilyCount = static_cast<int>(std::size(kFamilies));
    ids.reserve(kCommands);
    for (int i = 0; i < kCommands; ++i) {
      ids.push_back(std::string(kFamilies[i % kFamilyCount]) + ".set_value_" + std::to_string(i));
    }
    for (const std::string& id : ids) {
      records.push_back({id, "Title", "Modify", "{index? | path?}", no_op, std::nullopt, true});
    }
  }
};

void BM_FindCommandAllIds(benchmark::State& state) {
  const SyntheticTable table;
  const CommandIndex index = CommandIndex::assemble_keeping_first(table.records);
  for (auto _ : state) {
    for (const std::string& id : table.ids) {
      auto found = index.find(id);
      benchmark::DoNotOptimize(found);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_FindCommandAllIds);

void BM_FindCommandUnknownIds(benchmark::State& state) {
  const SyntheticTable table;
  const CommandIndex index = CommandIndex::assemble_keeping_first(table.records);
  std::vector<std::string> unknown;
  for (const std::string& id : table.ids)
    unknown.push_back(id + "_x");
  for (auto _ : state) {
    for (const std::string& id : unknown) {
      auto found = index.find(id);
      benchmark::DoNotOptimize(found);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_FindCommandUnknownIds);

// The index build a process pays once, over the same table.
void BM_CommandIndexAssemble(benchmark::State& state) {
  const SyntheticTable table;
  for (auto _ : state) {
    CommandIndex index = CommandIndex::assemble_keeping_first(table.records);
    benchmark::DoNotOptimize(index);
  }
}
BENCHMARK(BM_CommandIndexAssemble);

// The real catalogue, as menus, the key map and listings build it on every
// draw or answer: 406 records of views, no text copied.
void BM_BuildCommandTable(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<CommandSpec> table = build_command_table();
    benchmark::DoNotOptimize(table.data());
  }
  state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_BuildCommandTable);

// Lookups through the process-wide index over the real catalogue.
void BM_FindCommandCatalogueIds(benchmark::State& state) {
  std::vector<std::string> ids;
  for (const CommandSpec& spec : build_command_table())
    ids.emplace_back(spec.id);
  for (auto _ : state) {
    for (const std::string& id : ids) {
      auto found = find_command(id);
      benchmark::DoNotOptimize(found);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ids.size()));
}
BENCHMARK(BM_FindCommandCatalogueIds);

}  // namespace
}  // namespace kestrova
