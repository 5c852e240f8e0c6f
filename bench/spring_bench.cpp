#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "doc/document.hpp"
#include "doc/rig_pose.hpp"
#include "doc/spring.hpp"

namespace kestrova {
namespace {

constexpr int kChains = 8;
constexpr int kChainLength = 8;  // 64 bones
constexpr std::uint64_t kRoot = 1;
constexpr std::uint32_t kKeySpacing = 24;
constexpr std::uint32_t kFrames = 800;

std::uint64_t element_id(int chain, int link) {
  return 100 + chain * kChainLength + link;
}

// A root with eight tails of eight sprung bones each, swinging between two
// poses while the root travels, classic-tweened a second apart at 240 fps.
Layer spring_armature(bool tweened) {
  ArmatureIn armature;
  std::uint64_t bone_id = 1000;
  for (int chain = 0; chain < kChains; ++chain) {
    const float heading = 0.785f * static_cast<float>(chain);
    const Vec2 step{20 * std::cos(heading), 20 * std::sin(heading)};
    for (int link = 0; link < kChainLength; ++link) {
      Bone bone;
      bone.id = bone_id++;
      bone.parent = link == 0 ? kRoot : element_id(chain, link - 1);
      bone.child = element_id(chain, link);
      bone.head = link == 0 ? Vec2{0, 0} : step;
      bone.tail = step;
      bone.rest = link == 0 ? Affine::identity() : Affine::translate(step.x, step.y);
      bone.spring = Spring{0.3f + 0.05f * static_cast<float>(link), 0.15f};
      armature.bones.push_back(bone);
    }
  }

  std::vector<Shared<Keyframe>> keys;
  for (std::uint32_t start = 0, n = 0; start < kFrames; start += kKeySpacing, ++n) {
    Keyframe key;
    key.start = start;
    key.duration = kKeySpacing;
    if (tweened) key.tween = Tween{};
    const float side = n % 2 == 0 ? 1.0f : -1.0f;
    Element root;
    root.id = kRoot;
    root.transform = Affine::translate(300 + 80 * side, 200 + 15.0f * static_cast<float>(n % 3));
    root.kind = SymbolInstance{};
    key.elements.push_back(make_shared_record<Element>(std::move(root)));
    for (int chain = 0; chain < kChains; ++chain) {
      for (int link = 0; link < kChainLength; ++link) {
        Element e;
        e.id = element_id(chain, link);
        e.kind = SymbolInstance{};
        key.elements.push_back(make_shared_record<Element>(std::move(e)));
      }
    }
    for (const Bone& bone : armature.bones)
      key.pose.push_back({bone.id, 0.3f * side, 0, 0});
    keys.push_back(make_shared_record<Keyframe>(std::move(key)));
  }

  Layer layer;
  layer.kind = LayerKind::Armature;
  layer.armature = make_shared_record<ArmatureIn>(std::move(armature));
  layer.keyframes = std::move(keys);
  return layer;
}

void BM_SpringPose64BonesFrame700At240Fps(benchmark::State& state) {
  const Layer layer = spring_armature(state.range(0) != 0);
  std::optional<std::vector<JointAngle>> pose;
  for (auto _ : state) {
    pose = armature_spring_pose(layer, 700, 240);
    benchmark::DoNotOptimize(pose);
  }
  // How many bones show a swing, so a fixture that stopped moving shows up.
  const std::optional<std::vector<JointAngle>> keyed = armature_pose_at(layer, 700);
  double swinging = 0;
  for (std::size_t i = 0; pose && keyed && i < pose->size(); ++i)
    swinging += (*pose)[i].angle != (*keyed)[i].angle ? 1 : 0;
  state.counters["swinging"] = swinging;
}
// 0: held keyframes; 1: classic tweens between them.
BENCHMARK(BM_SpringPose64BonesFrame700At240Fps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
