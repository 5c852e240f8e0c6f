#pragma once
// What is open for editing: the walk from the current scene's timeline
// through the edit path to the timeline commands now work on.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/command_error.hpp"
#include "base/json.hpp"
#include "doc/color_effect.hpp"
#include "doc/document.hpp"
#include "geom/affine.hpp"

namespace kestrova {

struct Engine;
struct EditStep;

inline constexpr std::size_t kMaxEditDepth = 32;

struct EditedTimeline {
  std::size_t resolved = 0;            // leading steps of the path that were followed
  const Timeline* timeline = nullptr;  // never null
};

// Never fails: a step that no longer resolves ends the walk there.
EditedTimeline edited_timeline(const Document& document, std::uint64_t scene,
                               const std::vector<EditStep>& edit_path);
EditedTimeline edited_timeline(const Engine& engine);

// The same timeline taken for change; shared records on the way are copied
// first so snapshots keep theirs. Fails with "the group open for editing is
// gone" when a group step cannot be found again.
CommandExpected<Timeline*> edited_timeline_mut(Document& document, std::uint64_t scene,
                                               const std::vector<EditStep>& edit_path);
CommandExpected<Timeline*> edited_timeline_mut(Engine& engine);

// Whether placing `symbol` would put an open symbol inside itself.
bool placement_would_recurse(const Engine& engine, std::uint64_t symbol);

Json edit_path_json(const Engine& engine);

// The element with `id` as the current frame shows it (parent transforms
// applied), with its layer's id.
std::optional<std::pair<std::uint64_t, Element>> element_in_edited_frame(const Engine& engine,
                                                                         std::uint64_t id);

// A new layer whose one keyframe holds an instance of a new library symbol
// made of `layers`, shown single-frame at `first_frame`; blend and pivot come
// from `instance_settings`, its lists are left empty. The caller inserts the
// layer. Takes three ids; when the counter cannot supply them it fails with
// "this document has run out of ids" and changes nothing.
CommandExpected<Layer> wrap_layers_in_symbol(Document& document, std::vector<Shared<Layer>> layers,
                                             const Affine& transform, std::uint32_t first_frame,
                                             const SymbolInstance& instance_settings,
                                             const ColorEffect& effect);

// Opens a symbol from the Library ({symbol}), an instance or group by id
// ({id}) or the one selected, as a new edit level; answers the edit path.
CommandResult open_edit_level(Engine& engine, const Json& params);
// Closes the innermost level, or all of them with {all: true}; answers the
// edit path.
CommandResult close_edit_level(Engine& engine, const Json& params);

}  // namespace kestrova
