// Writing a large document: compact and pretty text, and Base64 of media.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "base/base64.hpp"
#include "doc/document.hpp"
#include "engine/format/doc_json_writer.hpp"
#include "engine/format/document_writer.hpp"

namespace kestrova {
namespace {

// `layers` layers of `per_layer` bare shapes, each with its own 8-command
// path, plus a 4 MB sound.
Document large_document(int layers, int per_layer) {
  Document doc = new_document();
  Scene& scene = scene_make_mut(doc.scenes[0]);
  scene.timeline.layers.clear();
  std::uint64_t id = 10;
  for (int l = 0; l < layers; ++l) {
    Layer layer;
    layer.id = id++;
    layer.name = "Layer " + std::to_string(l);
    Keyframe k;
    for (int e = 0; e < per_layer; ++e) {
      Path p;
      const float x = static_cast<float>(e) * 1.25f;
      p.move_to({x, 0.5f});
      for (int i = 1; i < 8; ++i)
        p.line_to({x + static_cast<float>(i) * 3.1f, static_cast<float>(i) * 0.7f});
      p.close();
      Element el;
      el.id = id++;
      el.transform = Affine::translate(x, 17.375f);
      Shape s;
      s.path = make_shared_record<Path>(std::move(p));
      el.kind = std::move(s);
      k.elements.push_back(make_shared_record<Element>(std::move(el)));
    }
    layer.keyframes.push_back(make_shared_record<Keyframe>(std::move(k)));
    scene.timeline.layers.push_back(make_shared_record<Layer>(std::move(layer)));
  }
  Sound snd;
  snd.id = id++;
  snd.name = "music";
  std::vector<std::uint8_t> bytes(4 << 20);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
  snd.data = make_shared_record<std::vector<std::uint8_t>>(std::move(bytes));
  doc.sounds.push_back(make_shared_record<Sound>(std::move(snd)));
  doc.next_id = id;
  return doc;
}

void write_layout(benchmark::State& state, JsonLayout layout) {
  const Document doc = large_document(50, 1000);
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto text = write_document_json_as(doc, layout);
    if (!text) state.SkipWithError(text.error().c_str());
    bytes = text ? text->size() : 0;
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_DocumentWriteCompact(benchmark::State& state) {
  write_layout(state, JsonLayout::compact);
}
BENCHMARK(BM_DocumentWriteCompact)->Unit(benchmark::kMillisecond);

void BM_DocumentWritePretty(benchmark::State& state) {
  write_layout(state, JsonLayout::pretty);
}
BENCHMARK(BM_DocumentWritePretty)->Unit(benchmark::kMillisecond);

void BM_Base64Encode(benchmark::State& state) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(state.range(0)));
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
  std::string out;
  for (auto _ : state) {
    out.clear();
    append_base64(out, bytes);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Base64Encode)->Arg(20 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
