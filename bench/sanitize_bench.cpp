// The repair pass, the path collection and the library use counts over a
// document of 1,000,000 placed elements that needs no repair: one scene of
// 1,000 layers × 10 keyframes × 100 elements, plus 100 symbols the elements
// place, a folder tree, a data table and a binding. An element that stays
// on stage from keyframe to keyframe is one shared record, as in a saved
// document, so the 1,000,000 placements hold 100,000 element records and
// every shape shares one path; that keeps the document near 50 MB.
//
// Each run repairs a fresh copy of the document. Repair needs nothing here,
// so the copy must come out with every record still shared: the run stops
// with an error otherwise.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "doc/document.hpp"
#include "doc/library_use.hpp"
#include "doc/sanitize.hpp"
#include "engine/format/path_table.hpp"

namespace kestrova {
namespace {

constexpr int kLayers = 1'000;
constexpr int kKeyframes = 10;
constexpr int kElementsPerKeyframe = 100;
constexpr int kSymbols = 100;
constexpr int kFolders = 50;

Shared<Path> square() {
  static const Shared<Path> path = make_shared_record<Path>(
      Path{PathCmd::move_to({0, 0}), PathCmd::line_to({100, 0}), PathCmd::line_to({100, 100}),
           PathCmd::line_to({0, 100}), PathCmd::close()});
  return path;
}

Shared<Element> shape(std::uint64_t id) {
  Shape s;
  s.path = square();
  s.fill = Paint{SolidPaint{{0.2f, 0.4f, 0.6f, 1}}};
  return make_shared_record<Element>(Element{id, "", Affine::translate(1, 2), {}, std::move(s)});
}

Shared<Element> instance(std::uint64_t id, std::uint64_t symbol) {
  SymbolInstance inst;
  inst.symbol = symbol;
  return make_shared_record<Element>(Element{id, "", {}, {}, std::move(inst)});
}

Shared<Layer> layer_of(std::uint64_t& next, int keyframes, int elements, int symbol_every) {
  Layer layer = layer_new(next++, "Layer");
  std::vector<Shared<Element>> content;
  for (int e = 0; e < elements; ++e) {
    const std::uint64_t id = next++;
    const bool placed = symbol_every > 0 && e % symbol_every == 0;
    content.push_back(placed ? instance(id, 1 + (id / 10) % kSymbols) : shape(id));
  }
  layer.keyframes.clear();
  for (int k = 0; k < keyframes; ++k) {
    Keyframe kf;
    kf.start = static_cast<std::uint32_t>(k * 5);
    kf.duration = 5;
    kf.elements = content;
    layer.keyframes.push_back(make_shared_record<Keyframe>(std::move(kf)));
  }
  return make_shared_record<Layer>(std::move(layer));
}

Document synthetic_document() {
  Document doc = new_document();
  std::uint64_t next = 1'000;
  Scene scene;
  scene.name = "Scene 1";
  for (int i = 0; i < kLayers; ++i)
    scene.timeline.layers.push_back(layer_of(next, kKeyframes, kElementsPerKeyframe, 10));
  doc.scenes = {make_shared_record<Scene>(std::move(scene))};

  LibraryTree tree;
  for (int f = 0; f < kFolders; ++f) {
    std::optional<std::uint64_t> parent;
    if (f > 0) parent = 500 + static_cast<std::uint64_t>((f - 1) / 2);  // a tree 6 deep
    tree.folders.push_back({500 + static_cast<std::uint64_t>(f), "Folder", parent});
  }
  for (int s = 0; s < kSymbols; ++s) {
    const std::uint64_t id = 1 + static_cast<std::uint64_t>(s);
    Symbol symbol;
    symbol.id = id;
    symbol.name = "Symbol";
    symbol.kind = SymbolKind::MovieClip;
    symbol.timeline.layers = {layer_of(next, 1, 10, 0)};
    doc.library.push_back(make_shared_record<Symbol>(std::move(symbol)));
    tree.placed.emplace(LibraryItem{LibraryItemKind::symbol, id},
                        500 + static_cast<std::uint64_t>(s % kFolders));
  }
  doc.library_tree = make_shared_record<LibraryTree>(std::move(tree));

  DataTable table;
  table.id = 600;
  table.name = "Sales";
  table.columns = {{"units", {1.0, 2.0, 3.0}}};
  table.folder = 500;
  DataSet data;
  data.tables = {make_shared_record<DataTable>(std::move(table))};
  Binding binding;
  binding.element = next - 1;  // the last element of the last symbol
  binding.table = 600;
  binding.column = "units";
  data.bindings = {binding};
  doc.data = make_shared_record<DataSet>(std::move(data));
  doc.next_id = next;
  return doc;
}

const Document& clean_document() {
  static const Document doc = synthetic_document();
  return doc;
}

bool document_records_kept(const Document& a, const Document& b) {
  if (!a.aids.same(b.aids) || !a.eases.same(b.eases) || !a.swatches.same(b.swatches) ||
      !a.publish.same(b.publish) || !a.library_tree.same(b.library_tree) || !a.data.same(b.data)) {
    return false;
  }
  for (std::size_t i = 0; i < a.scenes.size(); ++i) {
    if (!a.scenes[i].same(b.scenes[i])) return false;
  }
  for (std::size_t i = 0; i < a.library.size(); ++i) {
    if (!a.library[i].same(b.library[i])) return false;
  }
  return a.scenes.size() == b.scenes.size() && a.library.size() == b.library.size();
}

void BM_SanitizeCleanDocument(benchmark::State& state) {
  const Document& source = clean_document();
  for (auto _ : state) {
    Document doc = clone_document(source);
    sanitize_document(doc);
    benchmark::DoNotOptimize(doc.next_id);
    state.PauseTiming();
    const bool kept = document_records_kept(doc, source);
    state.ResumeTiming();
    if (!kept) {
      state.SkipWithError("a document that needs no repair lost its shared records");
      break;
    }
  }
  state.counters["elements"] = kLayers * kKeyframes * kElementsPerKeyframe;
}
BENCHMARK(BM_SanitizeCleanDocument)->Unit(benchmark::kMillisecond);

void BM_DocumentPathsMillionElements(benchmark::State& state) {
  const Document& source = clean_document();
  std::size_t paths = 0;
  for (auto _ : state) {
    std::vector<Shared<Path>> found = document_paths(source);
    paths = found.size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["paths"] = static_cast<double>(paths);
}
BENCHMARK(BM_DocumentPathsMillionElements)->Unit(benchmark::kMillisecond);

void BM_LibraryUseCountsMillionElements(benchmark::State& state) {
  const Document& source = clean_document();
  std::size_t items = 0;
  for (auto _ : state) {
    LibraryUseCounts counts = library_use_counts(source);
    items = counts.size();
    benchmark::DoNotOptimize(counts);
  }
  state.counters["items_used"] = static_cast<double>(items);
}
BENCHMARK(BM_LibraryUseCountsMillionElements)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
