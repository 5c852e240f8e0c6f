#pragma once
// Edits of layers that follow a parent: handlers see such a layer's keyframe
// in stage space, and what they leave is put back into the layer's own
// space afterwards. Parent links are checked after each command, and a layer
// whose parent vanished keeps its place on stage.
//
// Kept free of the session header so the session can hold these records.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/shared.hpp"
#include "doc/document.hpp"
#include "geom/affine.hpp"

namespace kestrova {

struct Engine;

struct ParentCacheEntry {
  std::optional<std::uint64_t> rig_parent;
  std::uint64_t layer = 0;
  Affine transform;  // the layer's parent transform at the cache's frame
};

// The parent transforms of the edited timeline's layers, valid for one
// scene, edit path length and frame.
struct ParentCache {
  std::uint64_t scene = 0;
  std::uint64_t depth = 0;
  std::uint32_t frame = 0;
  std::vector<ParentCacheEntry> entries;  // timeline order
};

// One element as the keyframe held it, and the stage-space copy put in its
// place. The copy is held here too, so an element the handler did not touch
// is recognised by pointer first.
struct ParentedRecord {
  Shared<Element> original;
  Shared<Element> stage;
};

// A keyframe handed out in stage space. At most one per (layer, start).
struct ParentedKeyframe {
  std::vector<ParentedRecord> records;
  std::uint64_t layer = 0;
  std::uint32_t start = 0;
  std::uint32_t frame = 0;  // when it was handed out
};

// What a command finds on entry, put back when it ends.
struct SavedParentState {
  std::vector<ParentedKeyframe> parented_queue;
  std::vector<std::uint64_t> reparented_layers;
  std::optional<ParentCache> parent_cache;
};

// Called before a handler: moves the session's parent state out and caches
// the edited timeline's parent transforms when any layer follows a parent.
SavedParentState save_parent_state(Engine& engine);

// Converts `keyframe` to stage space under `parent` and records it, unless
// `parent` is the identity or the keyframe is already queued.
void queue_parented_keyframe(std::vector<ParentedKeyframe>& queue, std::uint64_t layer,
                             std::uint32_t frame, const Affine& parent, Keyframe& keyframe);

// The layer's parent transform at the current frame; the identity for a
// layer that follows none or is not in the edited timeline.
Affine layer_parent_transform_now(const Engine& engine, std::uint64_t layer);

// The parent transform of a layer of `timeline` at `frame`.
Affine layer_parent_transform_in(const Document& document, const Timeline& timeline,
                                 std::uint64_t layer, std::uint32_t frame);

// The inverse used to bring stage-space edits home; the identity when the
// transform is singular or anything comes out non-finite.
Affine parent_inverse_or_identity(const Affine& parent);

// Puts every queued keyframe back into its layer's space and empties the
// queue. Elements the command left alone get their original record back.
void localize_parented_edits(Engine& engine);

// Called after a handler, whatever it answered.
void settle_parent_state(Engine& engine, SavedParentState saved);

}  // namespace kestrova
