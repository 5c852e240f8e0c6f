// The per-layer steps of the repair pass over a scene of 100,000 elements:
// 1,000 layers × 10 keyframes × 10 elements, with warped shapes, symbol
// instances with handlers, frame scripts, groups, armature layers and
// reference videos. "clean" needs nothing (every layer stays shared);
// "dirty" has 1% of its layers needing one repair each, of five kinds in
// turn. Each run starts from a copy of the layer list, so a dirty run copies
// the same ten layers every time. The no-copy rule itself is checked by the
// layer repair tests.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "doc/document.hpp"
#include "doc/layer_repair.hpp"
#include "doc/timeline_query.hpp"

namespace kestrova {
namespace {

constexpr int kLayers = 1'000;
constexpr int kKeyframes = 10;
constexpr int kElements = 10;
constexpr int kDirtyEvery = 100;  // 1% of the layers

Shared<Path> square() {
  static const Shared<Path> path = make_shared_record<Path>(
      Path{PathCmd::move_to({0, 0}), PathCmd::line_to({100, 0}), PathCmd::line_to({100, 100}),
           PathCmd::line_to({0, 100}), PathCmd::close()});
  return path;
}

Shared<Element> shape(std::uint64_t id, bool warped) {
  Shape s;
  s.path = square();
  s.fill = Paint{SolidPaint{{0.2f, 0.4f, 0.6f, 1}}};
  if (warped) {
    Warp w;
    w.rest = square();
    w.pins = {{id, {10, 10}, {20, 15}}, {id + 1, {90, 90}, {90, 90}}};
    s.warp = make_shared_record<Warp>(std::move(w));
  }
  return make_shared_record<Element>(Element{id, "", Affine::translate(1, 2), {}, std::move(s)});
}

Shared<Element> instance(std::uint64_t id, bool repeated_event) {
  SymbolInstance inst;
  inst.symbol = 1;
  inst.events = {{InstanceEvent::click, {StopAction{}}},
                 {repeated_event ? InstanceEvent::click : InstanceEvent::press, {PlayAction{}}}};
  return make_shared_record<Element>(Element{id, "", {}, {}, std::move(inst)});
}

Shared<Element> group(std::uint64_t& next, bool two_keyframes) {
  Layer inner;
  inner.id = next++;
  for (int k = 0; k < (two_keyframes ? 2 : 1); ++k) {
    Keyframe kf;
    kf.start = static_cast<std::uint32_t>(k * 10);
    kf.elements = {shape(next++, false), shape(next++, false)};
    inner.keyframes.push_back(make_shared_record<Keyframe>(std::move(kf)));
  }
  Group g;
  g.members.layers = {make_shared_record<Layer>(std::move(inner))};
  return make_shared_record<Element>(Element{next++, "", {}, {}, std::move(g)});
}

enum class Fault { none, warp, handlers, script, video, group };

Shared<Layer> synthetic_layer(std::uint64_t& next, int index, Fault fault) {
  Layer layer;
  layer.id = next++;
  const bool armature = index % 10 == 9;
  if (armature) {
    layer.kind = LayerKind::Armature;
    ArmatureIn arm;
    Bone bone;
    bone.id = next++;
    bone.parent = next;
    bone.child = next + 1;
    arm.bones = {bone};
    layer.armature = make_shared_record<ArmatureIn>(std::move(arm));
  }
  if (index % 10 == 4 || fault == Fault::video) {
    VideoRef video;
    video.id = next++;
    video.path = "reference.mp4";
    video.width = 1280;
    video.height = 720;
    video.duration = 60;
    video.offset = fault == Fault::video ? -1 : 0;
    layer.video = make_shared_record<VideoRef>(std::move(video));
  }
  for (int k = 0; k < kKeyframes; ++k) {
    Keyframe kf;
    kf.start = static_cast<std::uint32_t>(k * 4);
    kf.duration = 4;
    const bool faulty_keyframe = k == kKeyframes / 2;
    if (k == 0) kf.script = FrameScript{std::vector<Action>{StopAction{}}};
    if (faulty_keyframe && fault == Fault::script) kf.script = FrameScript{std::vector<Action>{}};
    if (armature) kf.pose = {{1, 0.25f, 0, 0}};
    for (int e = 0; e < kElements; ++e) {
      const bool faulty = faulty_keyframe && e == 0;
      if (e == 0) {
        Shared<Element> warped = shape(next, true);
        if (faulty && fault == Fault::warp) {
          Shape& s = std::get<Shape>(warped.make_mut().kind);
          s.warp.make_mut().resolution = 100;
        }
        kf.elements.push_back(std::move(warped));
        next += 2;
      } else if (e == 1) {
        kf.elements.push_back(instance(next++, faulty_keyframe && fault == Fault::handlers));
      } else if (e == 2) {
        kf.elements.push_back(group(next, faulty_keyframe && fault == Fault::group));
      } else {
        kf.elements.push_back(shape(next++, false));
      }
    }
    layer.keyframes.push_back(make_shared_record<Keyframe>(std::move(kf)));
  }
  return make_shared_record<Layer>(std::move(layer));
}

Timeline synthetic_timeline(bool dirty) {
  constexpr Fault kFaults[] = {Fault::warp, Fault::handlers, Fault::script, Fault::video,
                               Fault::group};
  std::uint64_t next = 2;
  Timeline t;
  t.layers.reserve(kLayers);
  for (int i = 0; i < kLayers; ++i) {
    Fault fault = Fault::none;
    if (dirty && i % kDirtyEvery == kDirtyEvery / 2) fault = kFaults[(i / kDirtyEvery) % 5];
    t.layers.push_back(synthetic_layer(next, i, fault));
  }
  return t;
}

const Timeline& timeline_of(bool dirty) {
  static const Timeline clean = synthetic_timeline(false);
  static const Timeline faulty = synthetic_timeline(true);
  return dirty ? faulty : clean;
}

// What the repair pass does per timeline.
int repair_timeline(Timeline& timeline) {
  int changed = 0;
  std::uint64_t largest = 0;
  for (Shared<Layer>& slot : timeline.layers) {
    bool layer_changed = repair_layer_scripts(slot);
    layer_changed |= repair_layer_armature(slot);
    layer_changed |= repair_layer_warps(slot);
    layer_changed |= repair_layer_video(slot);
    layer_raise_largest_id(*slot, largest);
    layer_changed |= repair_layer_groups(slot, 0, largest);
    changed += layer_changed ? 1 : 0;
  }
  repair_layer_parents(timeline);
  benchmark::DoNotOptimize(largest);
  return changed;
}

void BM_LayerRepair(benchmark::State& state) {
  const bool dirty = state.range(0) != 0;
  const Timeline& source = timeline_of(dirty);
  int changed = 0;
  for (auto _ : state) {
    Timeline timeline = source;
    changed = repair_timeline(timeline);
    benchmark::DoNotOptimize(timeline);
  }
  state.counters["layers_repaired"] = changed;
  state.SetLabel(dirty ? "1% of layers need repair" : "clean");
}
BENCHMARK(BM_LayerRepair)->ArgName("dirty")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
