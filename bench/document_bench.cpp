// The per-command cost of the document model: the undo snapshot
// (clone_document), a one-element edit through copy-on-write, and the
// change test (document_equal) of the states before and after.
//
// Two synthetic documents: "small" has 1,000 symbols of 20 layers × 20
// keyframes × 5 elements (about 2 million elements, roughly 1 GB). "large" has
// 10,000 symbols; ten times the records would not fit comfortably, so its
// symbols carry 2 layers each instead of 20, except the one that the symbol
// edit touches. The scene has 20 × 20 × 5 in both. What grows is what the
// change test must scan: the symbol list is ten times longer.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

#include "doc/document.hpp"
#include "doc/equality.hpp"

namespace kestrova {
namespace {

constexpr int kLayers = 20;
constexpr int kKeyframes = 20;
constexpr int kElements = 5;

struct Size {
  int symbols;
  int layers_per_symbol;
};
constexpr Size kSmall{1'000, kLayers};
constexpr Size kLarge{10'000, 2};

// Every shape shares one path record, as copies of one drawing do; the
// records around it are all distinct.
Shared<Layer> synthetic_layer(std::uint64_t& next, const Shared<Path>& path, int symbols) {
  Layer layer = layer_new(next++, "Layer");
  layer.keyframes.clear();
  for (int k = 0; k < kKeyframes; ++k) {
    Keyframe kf;
    kf.start = static_cast<std::uint32_t>(k * 5);
    kf.duration = 5;
    kf.elements.reserve(kElements);
    for (int e = 0; e < kElements; ++e) {
      Element el;
      el.id = next++;
      el.transform = Affine::translate(static_cast<float>(e * 10), static_cast<float>(k));
      if (e == kElements - 1) {
        SymbolInstance inst;
        inst.symbol = 2 + static_cast<std::uint64_t>(el.id % static_cast<std::uint64_t>(symbols));
        el.kind = inst;
      } else {
        Shape shape;
        shape.path = path;
        shape.fill = Paint{SolidPaint{{0.2f, 0.4f, 0.6f, 1}}};
        shape.stroke = Stroke{{0, 0, 0, 1}, 2, {}, {}};
        el.kind = std::move(shape);
      }
      kf.elements.push_back(Shared<Element>::make(std::move(el)));
    }
    layer.keyframes.push_back(Shared<Keyframe>::make(std::move(kf)));
  }
  return Shared<Layer>::make(std::move(layer));
}

// Timeline of `layers` layers.
Timeline synthetic_timeline(std::uint64_t& next, const Shared<Path>& path, int layers,
                            int symbols) {
  Timeline t;
  t.layers.reserve(static_cast<std::size_t>(layers));
  for (int l = 0; l < layers; ++l)
    t.layers.push_back(synthetic_layer(next, path, symbols));
  return t;
}

int edited_symbol(const Size& size) {
  return size.symbols / 2;
}

Document synthetic_document(const Size& size) {
  Document doc = new_document();
  const auto path =
      Shared<Path>::make(Path{PathCmd::move_to({0, 0}), PathCmd::line_to({10, 0}),
                              PathCmd::cubic_to({12, 4}, {8, 10}, {0, 10}), PathCmd::close()});
  // Symbol ids run from 2; everything else is numbered after them.
  std::uint64_t next = 2 + static_cast<std::uint64_t>(size.symbols);
  scene_make_mut(doc.scenes[0]).timeline = synthetic_timeline(next, path, kLayers, size.symbols);
  doc.library.reserve(static_cast<std::size_t>(size.symbols));
  for (int s = 0; s < size.symbols; ++s) {
    Symbol sym;
    sym.id = 2 + static_cast<std::uint64_t>(s);
    sym.name = "Symbol " + std::to_string(s);
    const int layers = s == edited_symbol(size) ? kLayers : size.layers_per_symbol;
    sym.timeline = synthetic_timeline(next, path, layers, size.symbols);
    doc.library.push_back(Shared<Symbol>::make(std::move(sym)));
  }
  doc.next_id = next;
  return doc;
}

const Document& document_of(const Size& size) {
  if (size.symbols == kSmall.symbols) {
    static const Document small = synthetic_document(kSmall);
    return small;
  }
  static const Document large = synthetic_document(kLarge);
  return large;
}

const Size& size_arg(const benchmark::State& state) {
  return state.range(0) == 0 ? kSmall : kLarge;
}

// What a command does to one element, obtaining every record on the way by
// copy-on-write access.
enum class Edit : int {
  scene_move,   // move an element in the middle of the scene
  symbol_move,  // the same in the middle symbol of the library
  scene_noop,   // write an element's name back unchanged: equal, the full walk
};

Element& element_to_edit(Document& doc, Edit edit, const Size& size) {
  Timeline& timeline = edit == Edit::symbol_move
                           ? symbol_make_mut(doc.library[edited_symbol(size)]).timeline
                           : scene_make_mut(doc.scenes[0]).timeline;
  Layer& layer = layer_make_mut(timeline.layers[kLayers / 2]);
  Keyframe& kf = keyframe_make_mut(layer.keyframes[kKeyframes / 2]);
  return element_make_mut(kf.elements[kElements / 2]);
}

void apply_edit(Document& doc, Edit edit, const Size& size) {
  Element& el = element_to_edit(doc, edit, size);
  if (edit == Edit::scene_noop) {
    el.name = std::string(el.name);
  } else {
    el.transform.m[4] += 1;
  }
}

// The states before and after each edit, made once.
struct StatePair {
  const Document* before;
  Document after;
};

const StatePair& states(const Size& size, Edit edit) {
  static StatePair pairs[2][3] = {};
  StatePair& pair = pairs[size.symbols == kSmall.symbols ? 0 : 1][static_cast<int>(edit)];
  if (!pair.before) {
    pair.before = &document_of(size);
    pair.after = clone_document(*pair.before);
    apply_edit(pair.after, edit, size);
  }
  return pair;
}

const char* edit_label(Edit edit) {
  switch (edit) {
    case Edit::scene_move:
      return "scene element moved";
    case Edit::symbol_move:
      return "symbol element moved";
    case Edit::scene_noop:
      return "name written back unchanged";
  }
  return "";
}

void BM_CloneDocument(benchmark::State& state) {
  const Document& doc = document_of(size_arg(state));
  for (auto _ : state) {
    Document copy = clone_document(doc);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_CloneDocument)->ArgName("large")->Arg(0)->Arg(1);

// The edit alone: the snapshot is taken and dropped outside the clock.
void BM_EditOneElement(benchmark::State& state) {
  const Size& size = size_arg(state);
  const Edit edit = static_cast<Edit>(state.range(1));
  const Document& doc = document_of(size);
  for (auto _ : state) {
    Document copy = clone_document(doc);
    const auto start = std::chrono::steady_clock::now();
    apply_edit(copy, edit, size);
    const auto stop = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    benchmark::DoNotOptimize(copy);
  }
  state.SetLabel(edit_label(edit));
}
BENCHMARK(BM_EditOneElement)
    ->ArgNames({"large", "edit"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Iterations(2000);  // the untimed snapshot outweighs the edit a hundredfold

void BM_DocumentEqual(benchmark::State& state) {
  const Edit edit = static_cast<Edit>(state.range(1));
  const StatePair& pair = states(size_arg(state), edit);
  const bool expected = edit == Edit::scene_noop;
  for (auto _ : state) {
    const bool equal = document_equal(*pair.before, pair.after);
    if (equal != expected) {
      state.SkipWithError("the change test gave the wrong answer");
      break;
    }
    benchmark::DoNotOptimize(equal);
  }
  state.SetLabel(edit_label(edit));
}
BENCHMARK(BM_DocumentEqual)->ArgNames({"large", "edit"})->ArgsProduct({{0, 1}, {0, 1, 2}});

// The change test on the large document over the same test on the small one,
// timed side by side: the cost should follow what the edit touched, not the
// document (goal: at most 1.5).
void BM_DocumentEqualGrowth(benchmark::State& state) {
  const Edit edit = static_cast<Edit>(state.range(0));
  const StatePair& small = states(kSmall, edit);
  const StatePair& large = states(kLarge, edit);
  constexpr int kRounds = 64;
  double small_seconds = 0;
  double large_seconds = 0;
  const auto time = [&](const StatePair& pair) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
      benchmark::DoNotOptimize(document_equal(*pair.before, pair.after));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  for (auto _ : state) {
    const double s = time(small);
    const double l = time(large);
    small_seconds += s;
    large_seconds += l;
    state.SetIterationTime(s + l);
  }
  const double calls = static_cast<double>(state.iterations()) * kRounds;
  state.counters["small_ns"] = small_seconds / calls * 1e9;
  state.counters["large_ns"] = large_seconds / calls * 1e9;
  state.counters["large_over_small"] = large_seconds / small_seconds;
  state.SetLabel(edit_label(edit));
}
BENCHMARK(BM_DocumentEqualGrowth)->ArgName("edit")->DenseRange(0, 2)->UseManualTime();

}  // namespace
}  // namespace kestrova
