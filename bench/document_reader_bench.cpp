// Opening a whole document file, and resolving path references through the
// thread's path table.
//
// The document: 50,000 paths in `paths`, one scene of 2,000 layers × 8
// keyframes × 3 elements, keyframes carrying sounds and action scripts
// (about 20 MB, compact). Shapes join it once their reader is built; until
// then the references they would hold are measured on their own: a list of
// a million table indices, the form every shape's path takes in a saved
// file, which must read without buffering or copying a path.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "doc/path_table.hpp"
#include "engine/document_reader.hpp"
#include "engine/path_refs.hpp"
#include "engine/record_reader.hpp"

namespace kestrova {
namespace {

constexpr int kPaths = 50'000;
constexpr int kLayers = 2'000;
constexpr int kKeyframes = 8;
constexpr int kElements = 3;
constexpr int kReferences = 1'000'000;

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
