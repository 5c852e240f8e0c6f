#include "doc/spring.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <span>
#include <unordered_map>

#include "base/saturate.hpp"
#include "doc/document.hpp"
#include "doc/keyframe_state.hpp"
#include "doc/rig.hpp"
#include "doc/rig_pose.hpp"
#include "doc/timeline_query.hpp"
#include "geom/affine.hpp"
#include "geom/vec2.hpp"

namespace kestrova {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kDefaultRate = 24;
constexpr std::uint32_t kMaxWindow = 720;
constexpr int kSubsteps = 4;
// Below this a bone has no lever for its tip's acceleration to act on.
constexpr float kMinLever = 0.001f;

float spring_rate(float rate) {
  if (!std::isfinite(rate) || !(rate > 0)) return kDefaultRate;
  return std::clamp(rate, 1.0f, 240.0f);
}

// Six seconds of frames, never more than 720.
std::uint32_t spring_window(float rate) {
  return std::min(saturating_cast<std::uint32_t>(std::ceil(rate * 6.0f)), kMaxWindow);
}

// Into (−π, π].
float wrapped(float x) {
  float r = std::fmod(x + kPi, kTwoPi);
  if (r < 0) r += kTwoPi;
  r -= kPi;
  if (r <= -kPi) r += kTwoPi;
  return r;
}

std::uint64_t span_end(const Keyframe& keyframe) {
  return std::uint64_t{keyframe.start} + std::max<std::uint32_t>(keyframe.duration, 1);
}

// The first frame of the unbroken run of keyframes holding `frame`: an empty
// keyframe or a gap cuts the history, since nothing was there to swing.
std::uint32_t run_start(const Layer& layer, std::uint32_t frame) {
  const std::optional<std::size_t> slot = keyframe_slot_at(layer, frame);
  if (!slot) return frame;
  std::size_t i = *slot;
  while (i > 0) {
    const Keyframe& before = *layer.keyframes[i - 1];
    if (span_end(before) != layer.keyframes[i]->start || before.elements.empty()) break;
    --i;
  }
  return layer.keyframes[i]->start;
}

// Full drive over the newest half of the window, fading smoothly to 0 over
// the oldest half, so motion leaving the window does not end in a jolt.
float drive_weight(std::uint32_t t, std::uint32_t frame, std::uint32_t window_start,
                   std::uint32_t window) {
  if (t < window_start) return 0;
  const float x =
      static_cast<float>(frame - t) / static_cast<float>(std::max<std::uint32_t>(window, 1));
  if (x <= 0.5f) return 1;
  const float q = std::clamp((x - 0.5f) * 2.0f, 0.0f, 1.0f);
  return 1.0f - q * q * (3.0f - 2.0f * q);
}

// A spring's constants for one time step.
struct SpringModel {
  bool active = false;
  float stiffness = 0;  // ω₀²
  float denom = 1;      // implicit damping and stiffness of one substep
};

SpringModel spring_model(const Bone& bone, float h) {
  if (!bone_spring_active(bone)) return {};
  const float w0 = kPi * std::pow(20.0f, std::min(bone.spring->strength, 1.0f));
  const float zeta = std::clamp(bone.spring->damping, 0.0f, 1.0f);
  const float c = (zeta / 2.0f) / (1.0f - zeta);
  return {true, w0 * w0, 1.0f + 2.0f * h * c * w0 + h * h * (w0 * w0)};
}

struct SwingState {
  float swing = 0;  // θ, radians from the keyed angle
  float speed = 0;  // ω, radians per second
  bool seen = false;
  Vec2 tip1;  // the tip one and two frames back
  Vec2 tip2;
  float dir1 = 0;  // the bone's direction one and two frames back
  float dir2 = 0;
};

// Bones address their nodes through slots rather than a map keyed by id:
// the replay places every bone on up to 722 frames.
struct BoneSlots {
  std::uint32_t parent = 0;
  std::uint32_t child = 0;
};

class Replay {
 public:
  Replay(const Layer& layer, float rate) : layer_(layer), bones_(layer.armature->bones) {
    dt_ = 1.0f / rate;
    h_ = dt_ / kSubsteps;
    dt2_ = dt_ * dt_;
    slots_.reserve(bones_.size());
    models_.reserve(bones_.size());
    for (const Bone& bone : bones_) {
      slots_.push_back({slot_of(bone.parent), slot_of(bone.child)});
      models_.push_back(spring_model(bone, h_));
    }
    states_.resize(bones_.size());
    seed_frames_.resize(node_slots_.size());
    seed_placed_.resize(node_slots_.size());
    frames_.resize(node_slots_.size());
    placed_.resize(node_slots_.size());
  }

  void run(std::uint32_t first, std::uint32_t frame, std::uint32_t window_start,
           std::uint32_t window) {
    for (std::uint64_t t = first; t <= frame; ++t) {
      const auto at = static_cast<std::uint32_t>(t);
      const Keyframe* key = keyframe_at(layer_, at);
      if (!key) continue;  // no span: neither a pose nor elements
      // A span without a classic or shape tween holds one pose throughout.
      const bool held = !key->tween || key->motion;
      if (!held || key != posed_from_) {
        std::optional<std::vector<JointAngle>> pose = armature_pose_at(layer_, at);
        if (!pose) continue;
        pose_ = std::move(*pose);
        posed_from_ = held ? key : nullptr;
      }
      const std::optional<KeyframeFrame> span = keyframe_elements_at_frame(layer_, at, nullptr);
      if (!span) continue;
      seed(*span);
      step(pose_, drive_weight(at, frame, window_start, window));
    }
  }

  float swing(std::size_t bone) const { return states_[bone].swing; }
  bool active(std::size_t bone) const { return models_[bone].active; }

 private:
  std::uint32_t slot_of(std::uint64_t node) {
    const auto [it, added] =
        node_slots_.try_emplace(node, static_cast<std::uint32_t>(node_slots_.size()));
    return it->second;
  }

  // The frame's element transforms by node; a later element with the same id
  // wins. Frames that show the same keyframe list share one seeding.
  void seed(const KeyframeFrame& span) {
    if (!span.own || span.own != seeded_from_) {
      seeded_from_ = span.own;
      std::fill(seed_placed_.begin(), seed_placed_.end(), 0);
      for (const Shared<Element>& element : span.elements()) {
        if (!element) continue;
        const auto node = node_slots_.find(element->id);
        if (node == node_slots_.end()) continue;
        seed_frames_[node->second] = element->transform;
        seed_placed_[node->second] = 1;
      }
    }
    frames_ = seed_frames_;
    placed_ = seed_placed_;
  }

  // One frame, bones in stored order: parents first, so a swinging bone
  // carries the bones hanging from it.
  void step(const std::vector<JointAngle>& pose, float weight) {
    for (std::size_t i = 0; i < bones_.size(); ++i) {
      const Bone& bone = bones_[i];
      const BoneSlots slots = slots_[i];
      if (!placed_[slots.parent]) continue;
      if (!bone.shape && !placed_[slots.child]) continue;
      const JointAngle* entry =
          i < pose.size() && pose[i].bone == bone.id ? &pose[i] : pose_entry(pose, bone.id);
      const float keyed = bone_angle_clamped(bone, entry ? entry->angle : 0.0f);
      const auto [sx, sy] = limits_clamp(bone, entry ? entry->x : 0.0f, entry ? entry->y : 0.0f);
      const Affine parent = frames_[slots.parent];
      PosedFrame posed = bone_world_transform(bone, parent, keyed, sx, sy);
      if (models_[i].active) {
        const float angle = swing_bone(bone, models_[i], states_[i], posed, keyed, weight);
        if (angle != keyed) posed = bone_world_transform(bone, parent, angle, sx, sy);
      }
      if (!affine_is_finite(posed.frame)) continue;
      frames_[slots.child] = posed.frame;
      placed_[slots.child] = 1;
    }
  }

  // Advances the bone's swing by one frame; gives the angle it shows.
  float swing_bone(const Bone& bone, const SpringModel& model, SwingState& s,
                   const PosedFrame& posed, float keyed, float weight) const {
    const Vec2 tip = posed.frame.apply(bone.tail);
    const Vec2 v = tip - posed.joint;
    const float lever = vec2_length(v.x, v.y);
    const float dir = std::atan2(v.y, v.x);
    if (s.seen && weight > 0) {
      const float turn_accel = (wrapped(dir - s.dir1) - wrapped(s.dir1 - s.dir2)) / dt2_;
      const Vec2 jerk = (tip - s.tip1) - (s.tip1 - s.tip2);
      const Vec2 accel{jerk.x / dt2_, jerk.y / dt2_};
      for (int k = 0; k < kSubsteps; ++k) {
        const float a = dir + s.swing;
        const float drive =
            lever > kMinLever ? (std::cos(a) * accel.y - std::sin(a) * accel.x) / lever : 0.0f;
        s.speed = (s.speed + (-(drive + turn_accel) * weight - model.stiffness * s.swing) * h_) /
                  model.denom;
        s.swing = s.swing + h_ * s.speed;
      }
      if (!std::isfinite(s.swing) || !std::isfinite(s.speed)) {
        s.swing = 0;
        s.speed = 0;
      } else if (std::fabs(s.swing) > kPi) {
        s.swing = std::copysign(kPi, s.swing);
        s.speed = 0;
      }
    }

    // Only the bone's own limits stop a swing; the overall angle bound
    // merely clips what is shown.
    const float raw = keyed + s.swing;
    const float unlimited =
        std::isfinite(raw) ? std::clamp(raw, -kMaxPoseAngle, kMaxPoseAngle) : 0.0f;
    const float angle = bone_angle_clamped(bone, raw);
    if (angle != unlimited) {
      s.swing = angle - keyed;
      s.speed = 0;
    }

    if (!s.seen) {
      s.tip1 = tip;
      s.dir1 = dir;
      s.seen = true;
    }
    s.tip2 = s.tip1;
    s.dir2 = s.dir1;
    s.tip1 = tip;
    s.dir1 = dir;
    return angle;
  }

  const Layer& layer_;
  std::span<const Bone> bones_;
  float dt_ = 0;
  float h_ = 0;
  float dt2_ = 0;
  std::unordered_map<std::uint64_t, std::uint32_t> node_slots_;
  std::vector<BoneSlots> slots_;
  std::vector<SpringModel> models_;
  std::vector<SwingState> states_;
  const Keyframe* posed_from_ = nullptr;
  std::vector<JointAngle> pose_;
  const std::vector<Shared<Element>>* seeded_from_ = nullptr;
  std::vector<Affine> seed_frames_;
  std::vector<std::uint8_t> seed_placed_;
  std::vector<Affine> frames_;
  std::vector<std::uint8_t> placed_;
};

}  // namespace

bool bone_spring_active(const Bone& bone) {
  return bone.spring && bone.spring->strength > 0 && bone.spring->damping < 1;
}

bool armature_springs_active(const ArmatureIn& armature) {
  return !armature.springs_off &&
         std::any_of(armature.bones.begin(), armature.bones.end(), bone_spring_active);
}

std::optional<std::vector<JointAngle>> armature_spring_pose(const Layer& layer, std::uint32_t frame,
                                                            float rate) {
  std::optional<std::vector<JointAngle>> keyed = armature_pose_at(layer, frame);
  if (!keyed || !layer.armature || !armature_springs_active(*layer.armature)) return keyed;

  rate = spring_rate(rate);
  const std::uint32_t window = spring_window(rate);
  const std::uint32_t run = run_start(layer, frame);
  const std::uint32_t window_start = std::max(frame > window ? frame - window : 0u, run);
  // Two frames before the window only gather the history the first
  // accelerations are measured from.
  const std::uint32_t first = std::max(window_start > 2 ? window_start - 2 : 0u, run);

  Replay replay(layer, rate);
  replay.run(first, frame, window_start, window);

  const std::vector<Bone>& bones = layer.armature->bones;
  for (std::size_t i = 0; i < bones.size(); ++i) {
    const float swing = replay.swing(i);
    if (!replay.active(i) || swing == 0) continue;
    const JointAngle* entry = pose_entry(*keyed, bones[i].id);
    const float angle = entry ? entry->angle : 0.0f;
    pose_set_angle(*keyed, bones[i].id, bone_angle_clamped(bones[i], angle + swing));
  }
  return keyed;
}

}  // namespace kestrova
