#pragma once
// Timeline rules: which keyframe covers a frame, how long timelines, scenes
// and the movie are, how layers sit in folders, masks and guides, and the
// repairs that put a keyframe list and a layer list back in shape.
//
// Queries read only and never fail: an index past the end, an id that names
// no layer or a broken chain answers none, false, 0 or an empty range. Every
// walk along `parent` links is bounded, so a looping chain never hangs.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace kestrova {

struct Document;
struct Keyframe;
struct Layer;
struct Symbol;
struct Timeline;

// ---- Lookups by id (the first match; null for none)

const Layer* find_layer(const Timeline& timeline, std::uint64_t id);
const Symbol* find_symbol(const Document& document, std::uint64_t id);

// ---- Keyframes

// The keyframe whose span [start, start + max(duration, 1)) covers `frame`,
// found by bisection over a list ordered by start; null for none.
const Keyframe* keyframe_at(const Layer& layer, std::uint32_t frame);
// Its index in `keyframes`.
std::optional<std::size_t> keyframe_slot_at(const Layer& layer, std::uint32_t frame);

// Puts the keyframe list back in order: no keyframe with a motion keeps a
// classic or shape tween, starts ascend and are distinct, spans do not
// overlap and every duration is at least 1. Keyframes are copied only when
// they change.
void fix_layer_keyframes(Layer& layer);

// ---- Lengths (unsigned 32-bit, saturating)

// The largest end over the layers' last keyframes; at least 1.
std::uint32_t timeline_frame_count(const Timeline& timeline);
// All scenes together; 1 for a document without scenes.
std::uint32_t document_frame_count(const Document& doc);
// The movie frame at which scene `scene` starts.
std::uint32_t scene_start_frame(const Document& doc, std::size_t scene);

struct SceneFrame {
  std::size_t scene = 0;
  std::uint32_t frame = 0;
  friend bool operator==(const SceneFrame&, const SceneFrame&) = default;
};
// The scene and frame a movie frame falls on; past the end, the last frame
// of the last scene; (0, 0) without scenes.
SceneFrame scene_at_global_frame(const Document& doc, std::uint32_t frame);

// The timeline of scene `scene` (clamped to the last), open for change. A
// document without scenes first gets an empty "Scene 1".
Timeline& scene_timeline_mut(Document& doc, std::size_t scene);

// ---- Layer containment

// The Mask (Guide) layer a layer standing at `index` would be masked (guided) by.
std::optional<std::uint64_t> mask_layer_above(const Timeline& timeline, std::size_t index);
std::optional<std::uint64_t> guide_layer_above(const Timeline& timeline, std::size_t index);
// The `parent` a layer gets when placed at `index`; a layer that is not
// Normal never goes into a mask or a guide.
std::optional<std::uint64_t> layer_parent_at(const Timeline& timeline, std::size_t index,
                                             bool not_normal);
// The nearest Folder among the layer's ancestors.
std::optional<std::uint64_t> enclosing_folder(const Timeline& timeline, std::size_t index);
// Whether `container` is among the layer's ancestors (any kind of container).
bool layer_is_inside_folder(const Timeline& timeline, std::size_t index, std::uint64_t container);

struct LayerSpan {
  std::size_t first = 0;
  std::size_t end = 0;
  friend bool operator==(const LayerSpan&, const LayerSpan&) = default;
};
// The layer at `index` and the run of members below it.
LayerSpan layer_folder_span(const Timeline& timeline, std::size_t index);
// Number of `parent` links above the layer, 0 to 16.
std::uint32_t layer_depth(const Timeline& timeline, std::size_t index);
bool layer_hidden_by_folder(const Timeline& timeline, std::size_t index);
bool layer_locked_by_folder(const Timeline& timeline, std::uint64_t layer_id);

// Restores the camera rule, drops `rig_parent` links the parent check
// refuses and re-links every `parent` to its nearest valid container. Layers
// are copied only when they change.
void repair_layer_parents(Timeline& timeline);

}  // namespace kestrova
