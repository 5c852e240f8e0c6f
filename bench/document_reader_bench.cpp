// Opening a whole document file, and resolving path references through the
// thread's path table.
//
// The document: 50,000 paths in `paths`, one scene of 2,000 layers × 8
// keyframes × 3 elements, keyframes carrying sounds and action scripts
// (about 20 MB, compact). The shape document: 200,000 stroked shapes with
// gradient or solid fills, each outline a `paths` index (about 100 MB),
// with the process's peak memory beside the speed. And the references on
// their own: a list of a million table indices, which must read without
// buffering or copying a path.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/format/document_reader.hpp"
#include "engine/format/path_refs.hpp"
#include "engine/format/path_table.hpp"
#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

constexpr int kPaths = 50'000;
constexpr int kLayers = 2'000;
constexpr int kKeyframes = 8;
constexpr int kElements = 3;
constexpr int kReferences = 1'000'000;
constexpr int kShapeLayers = 500;
constexpr int kShapeKeyframes = 40;
constexpr int kShapesPerKeyframe = 10;  // 200,000 shapes in all
constexpr int kShapePaths = kShapeLayers * kShapeKeyframes * kShapesPerKeyframe;

std::string generated_document() {
  std::string out = R"({"format":"kestrova","version":3,"generator":"Kestrova 0.3.0","paths":[)";
  for (int i = 0; i < kPaths; ++i) {
    if (i) out += ',';
    const std::string n = std::to_string(i % 997);
    out += "\"M" + n + " 0L" + n + ".5 10.25Q1 2 3 4C5 6 7.125 8 " + n + " 9Z\"";
  }
  out += R"(],"document":{"stage":{"width":1280,"height":720,"fps":24.0,)"
         R"("background":{"r":1.0,"g":1.0,"b":1.0,"a":1.0}},"scenes":[{"name":"Scene 1",)"
         R"("timeline":{"layers":[)";
  std::uint64_t id = 1;
  for (int l = 0; l < kLayers; ++l) {
    if (l) out += ',';
    out += R"({"id":)" + std::to_string(id++) + R"(,"name":"Layer )" + std::to_string(l) +
           R"(","keyframes":[)";
    for (int k = 0; k < kKeyframes; ++k) {
      if (k) out += ',';
      out += R"({"start":)" + std::to_string(k * 5) + R"(,"duration":5,"elements":[)";
      for (int e = 0; e < kElements; ++e) {
        if (e) out += ',';
        out += R"({"id":)" + std::to_string(id++) +
               R"(,"transform":{"m":[1.0,0.0,0.0,1.0,12.5,-3.25]},"kind":"Camera"})";
      }
      out +=
          R"(],"sound":{"sound":7,"sync":"stream","repeat":2},)"
          R"("script":{"actions":[{"op":"goto_and_play","frame":3},{"op":"trace","message":"hi"}]}})";
    }
    out += "]}";
  }
  out += R"(]}}],"next_id":)" + std::to_string(id) + "}}";
  return out;
}

std::string shape_element(std::uint64_t id, int path) {
  std::string out = R"({"id":)" + std::to_string(id) +
                    R"(,"name":"","transform":{"m":[1.0,0.0,0.0,1.0,12.5,-3.25]},)"
                    R"("color":{"alpha":1.0,"tint":{"r":1.0,"g":1.0,"b":1.0,"a":1.0},)"
                    R"("tint_amount":0.0},"kind":{"Shape":{"path":)" +
                    std::to_string(path) + R"(,"fill":)";
  if (id % 2) {
    out += R"({"Linear":{"start":{"x":0.0,"y":0.0},"end":{"x":20.0,"y":0.0},"stops":[)"
           R"({"offset":0.0,"color":{"r":1.0,"g":0.0,"b":0.0,"a":1.0}},)"
           R"({"offset":1.0,"color":{"r":0.0,"g":0.0,"b":1.0,"a":1.0}}]}})";
  } else {
    out += R"({"Solid":{"r":0.25,"g":0.5,"b":0.75,"a":1.0}})";
  }
  out += R"(,"stroke":{"color":{"r":0.0,"g":0.0,"b":0.0,"a":1.0},"width":2.5,)"
         R"("profile":[{"t":0.0,"left":0.5,"right":1.0},{"t":1.0,"left":2.0,"right":0.0}]},)"
         R"("fill_rule":"NonZero"}}})";
  return out;
}

std::string generated_shape_document() {
  std::string out = R"({"format":"kestrova","version":3,"generator":"Kestrova 0.3.0","paths":[)";
  for (int i = 0; i < kShapePaths; ++i) {
    if (i) out += ',';
    const std::string n = std::to_string(i % 997);
    out += "\"M" + n + " 0L" + n + ".5 10.25L" + n + " 20C5 6 7.125 8 " + n + " 9Z\"";
  }
  out += R"(],"document":{"scenes":[{"name":"Scene 1","timeline":{"layers":[)";
  std::uint64_t id = 1;
  int path = 0;
  for (int l = 0; l < kShapeLayers; ++l) {
    if (l) out += ',';
    out += R"({"id":)" + std::to_string(id++) + R"(,"name":"Layer )" + std::to_string(l) +
           R"(","keyframes":[)";
    for (int k = 0; k < kShapeKeyframes; ++k) {
      if (k) out += ',';
      out += R"({"start":)" + std::to_string(k * 2) + R"(,"duration":2,"elements":[)";
      for (int e = 0; e < kShapesPerKeyframe; ++e) {
        if (e) out += ',';
        out += shape_element(id++, path++);
      }
      out += R"(],"tween":{"easing":{"CubicBezier":[0.42,0.0,0.58,1.0]}}})";
    }
    out += "]}";
  }
  out += R"(]}}],"next_id":)" + std::to_string(id) + "}}";
  return out;
}

double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_ReadShapeDocument(benchmark::State& state) {
  const std::string text = generated_shape_document();
  const double before = peak_rss_mb();
  for (auto _ : state) {
    auto doc = read_document_json(text);
    if (!doc) state.SkipWithError(doc.error().payload().c_str());
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kShapePaths);
  state.counters["text_MB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
  state.counters["peak_rss_MB"] = peak_rss_mb();
  state.counters["peak_before_read_MB"] = before;
}
BENCHMARK(BM_ReadShapeDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadDocumentJson(benchmark::State& state) {
  const std::string text = generated_document();
  for (auto _ : state) {
    auto doc = read_document_json(text);
    if (!doc) state.SkipWithError(doc.error().payload().c_str());
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadDocumentJson)->Unit(benchmark::kMillisecond);

void BM_ResolvePathIndices(benchmark::State& state) {
  std::vector<Shared<Path>> paths;
  for (int i = 0; i < 1000; ++i)
    paths.push_back(Shared<Path>::make(Path{PathCmd::move_to({0, 0}), PathCmd::close()}));
  std::string text = "[";
  for (int i = 0; i < kReferences; ++i) {
    if (i) text += ',';
    text += std::to_string(i % 1000);
  }
  text += ']';
  PathTableReadScope table(paths);
  for (auto _ : state) {
    auto read = read_text(text, [](Cursor& c) {
      std::size_t n = 0;
      read_list(c, [&](Cursor& c2) { n += resolve_path_ref(c2) ? 1 : 0; });
      return n;
    });
    if (!read) state.SkipWithError(read.error().text().c_str());
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kReferences);
}
BENCHMARK(BM_ResolvePathIndices)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
