#pragma once
// What the stage draws. With no level open that is the document itself; with
// levels open, a copy whose current scene is rebuilt as a composite: the
// button's hit area in front (when shown), the edited content, and behind it
// the enclosing levels dimmed, each wrapped as one instance of a new symbol.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/shared.hpp"
#include "doc/document.hpp"
#include "geom/affine.hpp"

namespace kestrova {

struct Engine;

inline constexpr float kInPlaceContextAlpha = 0.35f;

// The level directly above the edited one, as shown dimmed behind it.
struct InPlaceContext {
  std::vector<Shared<Layer>> layers;  // the opened element removed
  std::uint64_t layer_id = 0;         // the wrapper layer showing them
  Affine transform;
  std::uint32_t frame = 0;
  float alpha = kInPlaceContextAlpha;
};

// Present only while a level is open.
struct InPlaceView {
  std::vector<Shared<Layer>> content_layers;  // the edited timeline's layers
  std::uint64_t content_layer_id = 0;         // the wrapper layer showing them
  Affine content_transform;
  std::uint32_t frame = 0;
  std::optional<InPlaceContext> context;
};

struct StageDocument {
  Document document;
  std::uint64_t key = 0;
  std::shared_ptr<const InPlaceView> in_place;
  std::uint32_t start_frame = 0;  // counted across all scenes
};

struct StageViewCache {
  std::uint64_t key = 0;
  std::shared_ptr<const StageDocument> document;
};

// The layers with every layer named in `mask_ids` left out, layers inside
// one of those masks detached from it and guide layers hidden, each changed
// layer on a copy; the others stay shared.
std::vector<Shared<Layer>> hit_area_layers(const std::vector<Shared<Layer>>& layers,
                                           const std::vector<std::uint64_t>& mask_ids);

// The key the current state gives the stage view: equal inputs give equal
// keys within the process; the top bit is always set, so it never equals a
// change stamp. Meaningful only while a level is open.
std::uint64_t stage_view_key(const Engine& engine);

// The stage's document for the current state. With no level open a fresh
// copy each call (keyed by the change stamp); otherwise the composite, built
// only when the key changed since the last call. Never fails.
std::shared_ptr<const StageDocument> stage_view_document(const Engine& engine);

// Drops the cached composite.
void clear_stage_view_cache(const Engine& engine);

}  // namespace kestrova
