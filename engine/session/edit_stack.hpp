#pragma once
// Opening and closing levels of the edit path, the drawing object that
// becomes a group while it is open, and the small session questions the
// opening rules ask (may this layer be edited, what does it show now).

#include <cstdint>
#include <optional>
#include <vector>

#include "base/command_error.hpp"
#include "base/shared.hpp"
#include "doc/color_effect.hpp"
#include "doc/document.hpp"
#include "engine/session/selection.hpp"
#include "geom/affine.hpp"

namespace kestrova {

struct Engine;
enum class EditKind : std::uint8_t;

// Pushes one level: the selection, layer and frame of the level above are
// kept in the step; the first layer of the opened timeline becomes current
// and the frame is `frame` clamped to that timeline. `symbol` is read for a
// SymbolStep only. Never fails: the caller has checked the request.
void enter_symbol_edit(Engine& engine, EditKind kind, std::uint64_t symbol,
                       std::optional<SelectionPair> placement, const Affine& transform,
                       std::uint32_t frame);

// Closes the innermost level and answers true; false (nothing changed) when
// no level is open. A drawing object is written back as one when it still
// holds a single shape, removed when emptied, and left untouched when
// nothing was edited inside it.
bool exit_edit_level(Engine& engine);

// Turns the drawing object `element` on layer `layer` of the edited timeline
// at the current frame into a group holding it as a merge shape. Two ids are
// taken before any check; on failure they stay taken and nothing else
// changes.
CommandExpected<void> edit_drawing_object(Engine& engine, std::uint64_t layer,
                                          std::uint64_t element);

// Whether the layer is in the edited timeline, visible, unlocked, not a
// folder and inside no locked or hidden folder.
bool layer_editable(const Engine& engine, std::uint64_t layer);

// The layer's elements at the current frame in stage coordinates: shared
// as they are unless the layer follows a parent.
std::vector<Shared<Element>> layer_elements_now(const Engine& engine, std::uint64_t layer);

// A new layer (not yet placed) with one keyframe at frame 0 holding one
// instance of a new library symbol made of `layers`, shown single-frame at
// `frame`. Fails, changing nothing, when the document has run out of ids.
CommandExpected<Layer> wrap_layers_as_instance(Document& document,
                                               std::vector<Shared<Layer>> layers,
                                               const Affine& transform, std::uint32_t frame,
                                               const ColorEffect& effect);

}  // namespace kestrova
