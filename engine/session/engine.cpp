#include "engine/session/engine.hpp"

#include <atomic>
#include <utility>

#include "doc/sanitize.hpp"
#include "doc/timeline_query.hpp"

namespace kestrova {
namespace {

std::atomic<std::uint64_t> state_counter{1};
std::atomic<std::uint64_t> session_counter{1};

// Every scene without layers gets a "Layer 1". An exhausted id counter adds
// nothing rather than hand out an id twice; the scene stays empty.
void add_first_layers(Document& doc) {
  for (std::size_t i = 0; i < doc.scenes.size(); ++i) {
    if (!doc.scenes[i]->timeline.layers.empty()) continue;
    const std::optional<std::uint64_t> id = take_next_id(doc);
    if (!id) return;
    scene_timeline_mut(doc, i).layers.push_back(Shared<Layer>::make(layer_new(*id, "Layer 1")));
  }
}

std::uint64_t first_layer_id(const Document& doc) {
  if (doc.scenes.empty()) return 0;
  const Timeline& timeline = doc.scenes.front()->timeline;
  return timeline.layers.empty() ? 0 : timeline.layers.front()->id;
}

}  // namespace

std::uint64_t draw_state_stamp() {
  return state_counter.fetch_add(1);
}

std::uint64_t draw_session_id() {
  return session_counter.fetch_add(1);
}

Engine engine_new(Document document) {
  Engine engine;
  engine.document = std::move(document);
  sanitize_document(engine.document);
  add_first_layers(engine.document);
  engine.layer = first_layer_id(engine.document);
  engine.state = draw_state_stamp();
  engine.saved_state = engine.state;
  engine.session_id = draw_session_id();
  return engine;
}

void replace_document(Engine& engine, Document document,
                      std::optional<std::filesystem::path> path) {
  DrawStyle draw_style = std::exchange(engine.draw_style, DrawStyle{});
  auto filter_clipboard = std::exchange(engine.filter_clipboard, std::nullopt);
  const std::uint64_t revision = engine.revision;
  const std::uint64_t budget = engine.history.budget_bytes;

  // The old session goes in full (document, history, pending records) as
  // the fresh one takes its place.
  engine = engine_new(std::move(document));

  engine.draw_style = std::move(draw_style);
  engine.filter_clipboard = std::move(filter_clipboard);
  engine.revision = revision == UINT64_MAX ? revision : revision + 1;
  engine.history.budget_bytes = budget;
  engine.path = std::move(path);
}

}  // namespace kestrova
