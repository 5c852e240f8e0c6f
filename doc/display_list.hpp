#pragma once
// What a frame draws: a flat list of draw items in drawing order, with the
// side tables for masks, compositing groups and links, and the contexts the
// walk that builds it carries downwards.
//
// Items hold shared references to the document's paths, images and meshes,
// never copies, so a list stays valid after the document is edited.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/shared.hpp"
#include "doc/bitmap_decode.hpp"
#include "doc/camera_view.hpp"
#include "doc/color.hpp"
#include "doc/color_transform.hpp"
#include "doc/filter.hpp"
#include "doc/paint.hpp"
#include "doc/stroke.hpp"
#include "doc/warp_mesh.hpp"
#include "geom/affine.hpp"
#include "geom/path.hpp"

namespace kestrova {

struct DisplayWalkCache;  // doc/element_emit.hpp
struct Element;
struct Layer;
struct MeasuredPolyline;
struct PlayerState;
enum class FillRule : std::uint8_t;  // 0 non-zero, 1 even-odd
enum class MaskMode : std::uint8_t;  // 0 coverage, 1 alpha, 2 luminance

// ---- The item budget

inline constexpr std::uint32_t kItemBudget = 1'000'000;

// Bounds the work of one display list whatever the document holds. Shared by
// the whole walk; lives on the caller's stack.
struct ItemBudget {
  std::uint32_t remaining = kItemBudget;
  bool exhausted = false;
};

// Pays `cost` units. When the budget is already exhausted or holds less than
// the cost, it is emptied, marked exhausted and the answer is false.
bool item_budget_charge(ItemBudget& budget, std::uint32_t cost);

// ---- The list

// The clipping that applies to a mask's own artwork: a mask inside masked
// artwork chains to the outer mask through this entry.
struct MaskSlot {
  std::uint32_t mask_state = 0;  // 1: clipped by slot mask_index
  std::uint32_t mask_index = 0;
  friend bool operator==(const MaskSlot&, const MaskSlot&) = default;
};

struct DisplayGroup {
  std::optional<std::uint32_t> parent;  // the group this one is drawn in
  std::uint32_t mask_state = 0;
  std::uint32_t mask_index = 0;
  // The enabled filters in their effective form; null or empty for a plain
  // opacity group.
  Shared<std::vector<Filter>> filters;
  float opacity = 1;  // 0..1
  BlendMode blend = BlendMode::normal;
};

struct DisplayLink {
  std::uint32_t item = 0;  // index into items
  Shared<std::string> url;
};

struct DisplayItem {
  // Gradient and bitmap geometry in the item's local coordinates.
  std::optional<Paint> fill;
  std::uint32_t mask_state = 0;  // 1: clipped by mask slot mask_index
  std::uint32_t mask_index = 0;
  // 1: the item is not drawn itself but forms mask slot mask_slot.
  std::uint32_t mask_content = 0;
  std::uint32_t mask_slot = 0;
  std::optional<std::uint32_t> group;  // the innermost group it is drawn in
  std::optional<Stroke> stroke;
  Shared<Path> path;  // local coordinates
  Affine transform;   // local to output (stage, or the camera's view)
  ColorTransform color;
  // The top-level layer and element when drawn inside a symbol or group.
  std::uint64_t layer_id = 0;
  std::uint64_t element_id = 0;
  Shared<DecodedImage> image;  // the bitmap of a bitmap fill
  Shared<WarpMesh> mesh;       // a bitmap fill bent by a moved warp
  std::uint32_t outline = 0;   // 1: shown as an outline in outline_color
  Rgba outline_color;
  FillRule fill_rule{};  // non-zero
  // Guide layers, guide content and reference video: shown on the stage,
  // never in Test Movie or an export.
  bool guide = false;
  bool smoothing = true;  // smooth sampling of image
};

struct DisplayList {
  std::vector<DisplayItem> items;  // first drawn first
  std::vector<MaskSlot> mask_slots;
  // Mode by slot, only as long as the highest slot whose mode is not
  // coverage; a slot past its end is coverage.
  std::vector<MaskMode> mask_modes;
  std::vector<DisplayGroup> groups;  // in order of creation
  std::vector<DisplayLink> links;
  bool truncated = false;  // the budget ran out; the list holds what was made before
};

// Appends a mask slot with the clipping of the artwork it sits in and records
// its mode; returns the new slot number.
std::uint32_t display_list_push_mask_slot(DisplayList& list, MaskSlot clip, MaskMode mode);

// The mode of `slot`: coverage past the end of mask_modes.
MaskMode display_list_mask_mode(const DisplayList& list, std::uint32_t slot);

// ---- Walk contexts

// The ids that items drawn inside a symbol or group report.
struct DrawOwner {
  std::uint64_t layer_id = 0;
  std::uint64_t element_id = 0;
  friend bool operator==(const DrawOwner&, const DrawOwner&) = default;
};

// The 9-slice state a context carries while a 9-slice-scaled symbol's
// timeline is drawn.
struct NineSliceState {
  NineSliceMap map;
  Affine outer;  // the instance's position, rotation, skew and sign flip, no scale
  float sx = 1;
  float sy = 1;  // |sy|
};

// The state a walk carries downwards; copied and changed for each level.
struct DrawContext {
  std::optional<DrawOwner> owner;
  std::uint32_t mask_state = 0;
  std::uint32_t mask_index = 0;
  bool mask_content = false;  // everything under it forms mask slot mask_slot
  std::uint32_t mask_slot = 0;
  std::optional<std::uint32_t> group;
  ItemBudget* budget = nullptr;  // never null in a context from draw_context_new
  Affine transform;
  ColorTransform color;
  std::uint64_t depth = 0;  // 0 for the scene's own timeline
  std::uint32_t outline = 0;
  Rgba outline_color;
  std::optional<NineSliceState> nine_slice;
  std::optional<CameraView> camera;  // only the top-level context has one
  bool show_outlines = false;
  bool guide_content = false;
  // Lookups one walk shares across its levels (the symbol index, symbol
  // content boxes); the first level that finds none makes one for the call.
  DisplayWalkCache* cache = nullptr;
};

// A top-level context. A camera's colour effect, without its alpha parts,
// becomes the context's colour transform; the view itself is kept unchanged
// for the walk to apply.
DrawContext draw_context_new(const std::optional<CameraView>& camera, ItemBudget& budget);

// What the layer walk hands the per-element step for each element of a layer.
struct ElementDrawContext {
  std::uint32_t mask_state = 0;
  std::uint32_t mask_index = 0;
  std::uint32_t mask_content = 0;
  std::uint32_t mask_slot = 0;
  const Layer* layer = nullptr;
  Affine layer_transform;
  std::uint32_t outline = 0;
  Rgba outline_color;
  std::uint32_t frame = 0;
  std::uint32_t start = 0;  // start of the keyframe span covering the frame
  bool guide = false;
};

// Test Movie only: where the walk is in the movie's instance tree, and the
// player state to look instances up in.
struct PlayerContext {
  std::vector<std::uint64_t> path;  // element ids from the scene's timeline down
  const PlayerState* state = nullptr;
};

// A layer's elements at a frame.
struct LayerFrame {
  std::uint32_t start = 0;  // start of the keyframe span covering the frame
  // The keyframe's own list when nothing had to change.
  std::vector<Shared<Element>> elements;
};

// The motion guide of a guided layer: a flattened path with cumulative lengths.
using GuidePolyline = MeasuredPolyline;

}  // namespace kestrova
