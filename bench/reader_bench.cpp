// Reading a document's timelines from text, against the lexing ceiling.
//
// One synthetic timeline of 10,000 layers × 8 keyframes × 3 elements (about
// 50 MB, compact as the writer writes large files), elements with
// transforms and colour effects, a third of them symbol instances, and
// unknown keys sprinkled in at every level. "Read" builds the records;
// "Skip" only checks the text as the reader of unknown values does. The
// target is reading at half the skip pass's speed or better.
//
// Allocations are counted by replacing the global operator new; the count
// per element is reported beside the speed.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>

#include "base/json_reader.hpp"
#include "base/number_text.hpp"
#include "engine/format/layer_reader.hpp"
#include "engine/format/record_reader.hpp"

namespace {

thread_local std::uint64_t g_allocations = 0;

}  // namespace

// GCC takes the free() below for a mismatch once it sees the new above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

#pragma GCC diagnostic pop

namespace kestrova {
namespace {

constexpr int kLayers = 10'000;
constexpr int kKeyframes = 8;
constexpr int kElements = 3;
constexpr std::uint64_t kElementCount = std::uint64_t{kLayers} * kKeyframes * kElements;

void append_element(std::string& out, std::uint64_t id, int k, int e) {
  out += R"({"id":)";
  out += std::to_string(id);
  out += R"(,"name":"","transform":{"m":[1.0,0.0,0.0,1.0,)";
  append_f32(out, static_cast<float>(e) * 12.5f);
  out += ',';
  append_f32(out, static_cast<float>(k) * -3.25f);
  out += R"(]},"color":{"alpha":)";
  append_f32(out, e == 1 ? 0.5f : 1.0f);
  out += R"(,"tint":{"r":1.0,"g":1.0,"b":1.0,"a":1.0},"tint_amount":0.0},"kind":)";
  if (e == 2) {
    out += R"({"Symbol":{"symbol":)";
    out += std::to_string(id % 97);
    out += R"(,"loop_mode":"Loop","first_frame":0}})";
  } else {
    out += R"("Camera")";
  }
  if (id % 7 == 0) out += R"(,"future":{"a":[1,2.5,{"b":null}],"s":"unknown"})";
  out += '}';
}

const std::string& document_text() {
  static const std::string text = [] {
    std::string out;
    out.reserve(64u << 20);
    std::uint64_t id = 1;
    out += R"({"layers":[)";
    for (int l = 0; l < kLayers; ++l) {
      if (l) out += ',';
      out += R"({"id":)";
      out += std::to_string(id++);
      out += R"(,"name":"Layer )";
      out += std::to_string(l);
      out += R"(","kind":"Normal","visible":true,"locked":false,"outline":false,)";
      out += R"("color":{"r":0.30980393,"g":0.6392157,"b":1.0,"a":1.0},"keyframes":[)";
      for (int k = 0; k < kKeyframes; ++k) {
        if (k) out += ',';
        out += R"({"start":)";
        out += std::to_string(k * 5);
        out += R"(,"duration":5,"elements":[)";
        for (int e = 0; e < kElements; ++e) {
          if (e) out += ',';
          append_element(out, id++, k, e);
        }
        out += R"(],"tween":null,"label":""})";
      }
      out += ']';
      if (l % 10 == 0) out += R"(,"notes":"kept by a newer version","extra":[[],[{}]])";
      out += '}';
    }
    out += "]}";
    return out;
  }();
  return text;
}

void BM_ReadTimeline(benchmark::State& state) {
  const std::string& text = document_text();
  // Timed reads reuse memory the process already has; a process's first read
  // of this size also times page faults for its records.
  { const auto warm = read_text(text, doc_read_timeline); }
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = g_allocations;
    auto timeline = read_text(text, doc_read_timeline);
    allocations = g_allocations - before;
    if (!timeline) state.SkipWithError(timeline.error().text().c_str());
    benchmark::DoNotOptimize(timeline);
    // Freeing the records is not part of reading them.
    state.PauseTiming();
    { const auto dropped = std::move(timeline); }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
  state.counters["allocs_per_element"] =
      static_cast<double>(allocations) / static_cast<double>(kElementCount);
}
BENCHMARK(BM_ReadTimeline)->Unit(benchmark::kMillisecond);

void BM_SkipTimeline(benchmark::State& state) {
  const std::string& text = document_text();
  for (auto _ : state) {
    JsonReader reader(text);
    try {
      reader.skip_value();
      reader.finish();
    } catch (const FormatError& e) {
      state.SkipWithError(e.message.c_str());
    }
    benchmark::DoNotOptimize(reader.pos());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SkipTimeline)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
