#pragma once
// Armature repair, run on every document taken in: what survives is safe to
// evaluate without further checks. Ranges are finite and ordered, bones come
// after the bones they hang from, every bone's rest frame is invertible, and
// every skin belongs to a shape with bones and has one clean point per
// outline point. Faults are resolved by dropping the bone or skin that
// carries them, removing an optional range or spring, clamping, or cutting
// text; nothing fails.

#include <cstddef>

#include "base/shared.hpp"

namespace kestrova {

struct ArmatureIn;
struct Layer;

inline constexpr std::size_t kMaxArmatureBones = 256;
inline constexpr std::size_t kMaxSkinOutlinePoints = 20'000;
inline constexpr std::size_t kMaxBoneNameChars = 256;
// 2π as a 32-bit float: the widest an angle range may reach either way.
inline constexpr float kMaxBoneLimitAngle = 6.2831855f;
inline constexpr float kMaxBoneSlideLimit = 10'000.0f;
inline constexpr float kMinBoneRestDeterminant = 1e-12f;

// Repairs in place; true when the result differs from what it was by
// document equality, so a second run answers false.
bool armature_sanitized(ArmatureIn& armature);

// Keeps an armature only on armature layers, repairs it and every
// keyframe's pose, and copies the layer and keyframes only when something
// changes (a clean layer stays the same record). True when anything changed.
bool layer_armature_repair(Shared<Layer>& layer);

}  // namespace kestrova
