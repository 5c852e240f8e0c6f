#pragma once
// What the user is working on now: the current layer of the edited
// timeline, the keyframe under the playhead, the selected elements and the
// artwork drawn at the current frame. The accessors that hand parts of the
// document out for change are the gate handlers reach artwork through; they
// carry the refusals the user sees (a locked layer, a folder, ...).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/command_error.hpp"
#include "base/shared.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

struct DisplayItem;
struct DisplayList;
struct Element;
struct Engine;
struct Keyframe;
struct Layer;

// What an edit through `editable_keyframe` is meant for: ordinary artwork,
// the camera layer, or the instances of an armature layer.
enum class EditTarget : std::uint8_t { Artwork = 0, Camera = 1, Armature = 2 };

// Which level of the edit path a display list was built for.
struct EditPathKey {
  std::size_t depth = 0;  // steps on the path
  std::uint8_t kind = 0;  // the innermost step's kind
  std::uint64_t symbol = 0;
  bool placed = false;  // the innermost step has a placement
  std::uint64_t placement_layer = 0;
  std::uint64_t placement_element = 0;
  friend bool operator==(const EditPathKey&, const EditPathKey&) = default;
};

struct FrameDisplayKey {
  std::uint64_t state = 0;
  std::uint64_t scene = 0;
  std::uint32_t frame = 0;
  std::optional<EditPathKey> path;  // none with no level open
  friend bool operator==(const FrameDisplayKey&, const FrameDisplayKey&) = default;
};

struct FrameDisplayCache {
  FrameDisplayKey key;
  std::shared_ptr<const DisplayList> list;
};

// Frames in the edited timeline: the largest end over the layers' last
// keyframes, saturating at 4,294,967,295; at least 1.
std::uint32_t timeline_length(const Engine& engine);

const Layer* current_layer(const Engine& engine);
std::optional<std::size_t> current_layer_index(const Engine& engine);

// The key the current state would give a display list.
FrameDisplayKey frame_display_key(const Engine& engine);

// The edited timeline's draw items at the current frame, in its own
// coordinates (no camera). Rebuilt only when the key changed; callers keep
// their own reference, which stays valid after the slot is refilled.
std::shared_ptr<const DisplayList> frame_display_list(const Engine& engine);

// Empties the session's display-list slot.
void clear_frame_display_cache(const Engine& engine);

// The layers a layer command acts on: the panel's selected rows in timeline
// order when they include the current layer, else the current layer alone.
std::vector<std::uint64_t> selected_layers(const Engine& engine);

// The box one draw item covers: the control points of its path grown by the
// reach of its stroke, then mapped by its transform. Empty for an empty path.
Rect display_item_bounds(const DisplayItem& item);

// The box of one element as drawn now, in the display list's space.
Rect elements_bounds(const Engine& engine, std::uint64_t element);

// The layer for change; the current layer when none is given. No lock check.
CommandExpected<Layer*> layer_mut_by_id(Engine& engine, std::optional<std::uint64_t> layer);

// The current layer's keyframe at the playhead for change, keyed first when
// the playhead is on no keyframe or inside a classic tween. Refusals in this
// order: a parent scaled to nothing, a folder, a camera or armature
// mismatch, a locked folder, a missing layer, a locked layer, no keyframe.
CommandExpected<Keyframe*> editable_keyframe(Engine& engine, EditTarget target);

// The selected elements of the keyframe at the playhead, in its order, for
// change. Empty (not an error) when the selection lies on other keyframes.
CommandExpected<std::vector<Element*>> selected_on_current_layer(Engine& engine);

// As `selected_on_current_layer`, except that on an armature layer the
// selected instances of every keyframe are answered.
CommandExpected<std::vector<Element*>> selection_for_effects(Engine& engine);

}  // namespace kestrova
