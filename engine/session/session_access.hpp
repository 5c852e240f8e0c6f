#pragma once
// The questions every command family asks the session: which layers may be
// edited or selected, what is selected and where it lies, the camera a layer
// is seen through, and the repair that brings the view state back into
// agreement with the document after each command, undo and redo.
// None of these fails: missing layers, elements or cameras answer empty
// lists, none, false or the inverted box.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "base/shared.hpp"
#include "doc/property_table.hpp"
#include "engine/session/selection.hpp"
#include "geom/affine.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

struct Element;
struct Engine;

// ---- Selection operations

// The element ids selected on `layer`, in selection order.
std::vector<std::uint64_t> selected_ids_on_layer(const Selection& selection, std::uint64_t layer);
// Empties the selection; the set keeps its capacity.
void selection_clear(Selection& selection);
void selection_remove(Selection& selection, const SelectionPair& pair);
// Removes the pair when present, else appends it.
void selection_toggle(Selection& selection, const SelectionPair& pair);
bool selection_contains(const Selection& selection, const SelectionPair& pair);
std::vector<std::uint64_t> element_ids_of(std::span<const SelectionPair> pairs);

// ---- Session accessors

// Editable, and for a camera or armature layer also the current layer.
bool layer_selectable(const Engine& engine, std::uint64_t layer);

// The edited timeline's layers that hold selected elements, in its order.
std::vector<std::uint64_t> selected_layer_ids(const Engine& engine);

// The selected elements at the current frame in stage coordinates, layer by
// layer in timeline order and each layer's element order.
std::vector<std::pair<std::uint64_t, Shared<Element>>> selected_elements(const Engine& engine);

// Boxes at the current frame, from the frame's draw items; the inverted box
// (+inf, +inf, -inf, -inf) when nothing is found.
Rect selection_bounds(const Engine& engine);
Rect element_bounds_now(const Engine& engine, std::uint64_t layer, std::uint64_t element);
// The transformed outline alone, without the stroke's reach.
Rect element_outline_bounds_now(const Engine& engine, std::uint64_t layer, std::uint64_t element);

// Clamps the scene index, closes levels that no longer resolve, picks the
// first layer when the current one is gone and drops selected pairs whose
// element is gone or whose layer can no longer be edited. The frame is left
// as it is.
void repair_view_state(Engine& engine);

// The camera view that applies to `layer` at the current frame, adjusted
// for its depth; none inside an open level, without a visible camera layer
// on top, when the camera changes nothing or the layer is not in the scene.
std::optional<Affine> camera_transform_now(const Engine& engine, std::uint64_t layer);

// Empties the session's display caches (when the studio switches tabs).
void clear_display_caches(Engine& engine);

// The range of an animatable property given by its key ("x",
// "filter.0.blur_x", ...); none for an unknown key.
std::optional<PropertyRange> property_value_range(std::string_view key);

}  // namespace kestrova
