// The dispatcher's overhead per changing command: snapshot, compare, size
// and push. Records are shared, so the cost follows the top-level lists (a
// pointer per scene layer and symbol), not the content beneath them; the
// "/20" runs are the same document ten times smaller for the ratio.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <utility>

#include "doc/document.hpp"
#include "engine/session/command_context.hpp"
#include "engine/session/dispatcher.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/undo_steps.hpp"

namespace kestrova {
namespace {

constexpr int kLayers = 50;
constexpr int kKeyframes = 100;

// `symbols` symbols and one scene, each timeline kLayers × kKeyframes. The
// keyframe records are shared between layers, as a loaded document's
// unchanged records are shared with its snapshots.
Document document_of(int symbols) {
  Document doc = new_document();
  std::vector<Shared<Keyframe>> keyframes;
  for (int k = 0; k < kKeyframes; ++k) {
    Keyframe kf;
    kf.start = static_cast<std::uint32_t>(k);
    keyframes.push_back(Shared<Keyframe>::make(std::move(kf)));
  }
  std::uint64_t next = 10;
  const auto timeline = [&] {
    Timeline t;
    for (int l = 0; l < kLayers; ++l) {
      Layer layer = layer_new(next++, "Layer");
      layer.keyframes = keyframes;
      t.layers.push_back(Shared<Layer>::make(std::move(layer)));
    }
    return t;
  };
  scene_make_mut(doc.scenes[0]).timeline = timeline();
  for (int s = 0; s < symbols; ++s) {
    Symbol symbol;
    symbol.id = next++;
    symbol.name = "Symbol";
    symbol.timeline = timeline();
    doc.library.push_back(Shared<Symbol>::make(std::move(symbol)));
  }
  doc.next_id = next;
  return doc;
}

// Flips the first scene layer's lock: one layer record copied per run.
CommandOutcomeResult toggle_lock(CommandContext& run) {
  Engine& engine = run.engine;
  Layer& layer = layer_make_mut(scene_make_mut(engine.document.scenes[0]).timeline.layers[0]);
  layer.locked = !layer.locked;
  return Json::object();
}

const CommandSpec kToggle{"layer.toggle_lock", "Lock", "", "", toggle_lock, std::nullopt, true};

void BM_DispatchChangingCommand(benchmark::State& state) {
  Engine engine = engine_new(document_of(static_cast<int>(state.range(0))));
  const Json params = Json::object();
  for (auto _ : state) {
    CommandResult result = run_command(engine, kToggle, params);
    benchmark::DoNotOptimize(result);
  }
  state.counters["undo_steps"] = static_cast<double>(engine.history.undo.size());
}
BENCHMARK(BM_DispatchChangingCommand)
    ->Arg(200)
    ->Arg(20)
    ->Iterations(10'000)
    ->Unit(benchmark::kMicrosecond);

void BM_UndoRedo(benchmark::State& state) {
  Engine engine = engine_new(document_of(static_cast<int>(state.range(0))));
  for (int i = 0; i < 100; ++i)
    (void)run_command(engine, kToggle, Json::object());
  for (auto _ : state) {
    CommandResult undone = engine_undo(engine);
    CommandResult redone = engine_redo(engine);
    benchmark::DoNotOptimize(undone);
    benchmark::DoNotOptimize(redone);
  }
}
BENCHMARK(BM_UndoRedo)->Arg(200)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrova
