#pragma once
// The building blocks the built-in sample documents and templates are made
// of: keyframes and layers from plain values, a red ball, a capsule-shaped
// limb with a pivot hole, a layer in which one shape moves over a 24-frame
// eased tween, guide layers turned into artwork, and a rig point under a
// pose. Their constants are the samples' look.
//
// New ids come from the document's counter; when it has run out the builder
// fails rather than hand out an id twice.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/document.hpp"
#include "doc/library_ops.hpp"
#include "doc/rig.hpp"

namespace kestrova {

inline constexpr std::uint32_t kBallColor = 0xff6b4a;
inline constexpr std::uint32_t kLimbOutlineColor = 0x7a4a22;
inline constexpr float kBallRadius = 36;
inline constexpr float kBallY = 560;
inline constexpr std::uint32_t kSampleTweenFrames = 24;

// 0xRRGGBB as an opaque colour, each channel divided by 255.
Rgba sample_color(std::uint32_t rgb);

// A keyframe at `start` lasting `duration` frames (0 counts as 1) holding
// the elements; with an ease, a classic tween with that ease and nothing
// else set. No motion, sound or script.
Keyframe sample_keyframe(std::uint32_t start, std::uint32_t duration,
                         std::vector<Shared<Element>> elements, std::optional<Easing> ease);

// A Normal layer with its outline colour set to `color`, holding the
// keyframes as shared records.
Layer sample_layer(std::uint64_t id, std::string name, std::uint32_t color,
                   std::vector<Keyframe> keyframes);

// An element with a copy of the name and content, the transform and no
// colour effect.
Shared<Element> sample_element(std::uint64_t id, std::string_view name, const ElementKind& content,
                               const Affine& transform);

// The shape "ball": a circle of radius 36 about its origin in the ball
// colour, without stroke, placed at (x, 560).
Shared<Element> sample_ball_element(std::uint64_t id, float x);

// A capsule from x = −thickness/2 to length + thickness/2, `thickness` tall,
// centred on the x axis, with a round pivot hole at the origin (even-odd
// fill); filled with `color`, outlined 3 wide in the limb outline colour.
Shape sample_limb_shape(float length, float thickness, std::uint32_t color);

// A layer in which `content` moves from `from` to `to` over a classic
// QuadInOut tween of 24 frames: keyframes at 0 (24 frames, tweened) and 24
// (one frame). Both elements carry one new id from the document, so the
// tween pairs them; fails with the counter unchanged when it has run out.
std::expected<Layer, OutOfIds> sample_tween_layer(Document& doc, std::uint64_t layer_id,
                                                  std::string_view name, std::uint32_t layer_color,
                                                  ElementKind content, const Affine& from,
                                                  const Affine& to);

// Guide layers become Normal layers whose stroked shapes have their stroke
// width multiplied by `factor` (used as given). Other layers stay as they
// are, shared.
void guide_layers_to_art(float factor, std::vector<Shared<Layer>>& layers);

// The element frames under the pose (`armature_transforms`) and `point`
// mapped by the frame of the bone's `child`; none when the child has none.
std::optional<std::pair<TransformMap, Vec2>> posed_bone_point(
    const ArmatureIn& armature, std::span<const Shared<Element>> elements,
    std::span<const JointAngle> pose, const Bone& bone, Vec2 point);

// The path's commands in pieces, one per count: each piece but the last
// takes the next `count` commands (fewer at the end of the path), the last
// takes whatever remains. No counts, no pieces.
std::vector<Shared<Path>> split_path_by_counts(const Path& path,
                                               std::span<const std::uint32_t> counts);

}  // namespace kestrova
