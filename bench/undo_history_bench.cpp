// The undo history's per-command cost on a large document: each step is a
// snapshot sharing every record but the one keyframe an edit touched, so a
// push measures a few thousand pointer compares, not the document. Also the
// budget eviction at steady state, and measuring a large command log entry.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "doc/document.hpp"
#include "engine/session/command_log.hpp"
#include "engine/session/size_estimate.hpp"
#include "engine/session/undo_history.hpp"

namespace kestrova {
namespace {

constexpr int kLayers = 5'000;
constexpr int kKeyframes = 10;  // 50,000 keyframes in all
constexpr int kElements = 2;

Document large_document() {
  Document doc = new_document();
  Path p;
  p.move_to({0, 0});
  p.line_to({10, 0});
  p.line_to({10, 10});
  p.close();
  const Shared<Path> path = Shared<Path>::make(std::move(p));
  std::uint64_t next = 10;
  Timeline& timeline = scene_make_mut(doc.scenes[0]).timeline;
  timeline.layers.clear();
  for (int l = 0; l < kLayers; ++l) {
    Layer layer = layer_new(next++, "Layer");
    layer.keyframes.clear();
    for (int k = 0; k < kKeyframes; ++k) {
      Keyframe kf;
      kf.start = static_cast<std::uint32_t>(k * 5);
      kf.duration = 5;
      for (int e = 0; e < kElements; ++e) {
        Element element;
        element.id = next++;
        Shape shape;
        shape.path = path;
        element.kind = std::move(shape);
        kf.elements.push_back(Shared<Element>::make(std::move(element)));
      }
      layer.keyframes.push_back(Shared<Keyframe>::make(std::move(kf)));
    }
    timeline.layers.push_back(Shared<Layer>::make(std::move(layer)));
  }
  doc.next_id = next;
  return doc;
}

// Moves one element of one keyframe: the records on the way are copied.
void edit_one_keyframe(Document& doc, std::int64_t i) {
  Timeline& timeline = scene_make_mut(doc.scenes[0]).timeline;
  Layer& layer = layer_make_mut(timeline.layers[static_cast<std::size_t>(i % kLayers)]);
  Keyframe& kf = keyframe_make_mut(layer.keyframes[static_cast<std::size_t>(i % kKeyframes)]);
  element_make_mut(kf.elements[0]).transform.m[4] += 1;
}

void BM_PushOneKeyframeEdit(benchmark::State& state) {
  Document live = large_document();
  UndoHistory history;
  std::int64_t i = 0;
  for (auto _ : state) {
    UndoStep step;
    step.label = "element.translate";
    step.document = clone_document(live);
    edit_one_keyframe(live, i++);
    history_push(history, std::move(step), live);
  }
  state.counters["steps"] = static_cast<double>(history.undo.size());
  state.counters["bytes/step"] =
      static_cast<double>(history.undo_bytes) / static_cast<double>(history.undo.size());
}
BENCHMARK(BM_PushOneKeyframeEdit)->Unit(benchmark::kMicrosecond);

// A budget that holds ten steps: every push drops the oldest.
void BM_PushWithBudgetEviction(benchmark::State& state) {
  Document live = large_document();
  UndoHistory history;
  {
    UndoStep probe;
    probe.document = clone_document(live);
    edit_one_keyframe(live, 0);
    history.budget_bytes = 10 * document_size_estimate(probe.document, live);
  }
  std::int64_t i = 1;
  for (auto _ : state) {
    UndoStep step;
    step.document = clone_document(live);
    edit_one_keyframe(live, i++);
    history_push(history, std::move(step), live);
  }
  state.counters["freed"] = static_cast<double>(history.freed_steps);
}
BENCHMARK(BM_PushWithBudgetEviction)->Unit(benchmark::kMicrosecond);

// Undo then redo of the newest step: two estimates and two list moves.
void BM_UndoRedo(benchmark::State& state) {
  Document live = large_document();
  UndoHistory history;
  UndoStep first;
  first.document = clone_document(live);
  edit_one_keyframe(live, 0);
  history_push(history, std::move(first), live);
  for (auto _ : state) {
    UndoStep present;
    present.document = clone_document(live);
    std::optional<UndoStep> back = history_pop_undo(history, std::move(present));
    UndoStep again;
    again.document = std::move(back->document);
    benchmark::DoNotOptimize(history_pop_redo(history, std::move(again)));
  }
}
BENCHMARK(BM_UndoRedo)->Unit(benchmark::kMicrosecond);

// Measuring a parameter of 100,000 points builds no text.
void BM_CommandLogEntryLargeParams(benchmark::State& state) {
  Json points = Json::array();
  for (int i = 0; i < 100'000; ++i)
    points.push_back(Json::array({i * 0.5, i * 0.25}));
  const Json params = {{"points", std::move(points)}};
  for (auto _ : state)
    benchmark::DoNotOptimize(command_log_entry("draw.path", params).bytes);
}
BENCHMARK(BM_CommandLogEntryLargeParams)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
