#pragma once
// One element of a layer at a frame turned into draw items: a shape is one
// item, a static text one item per outline piece, a symbol instance the items
// of its own timeline at the frame it shows, a group the items of its
// members, a camera nothing. On the way: which frame an instance shows, when
// an element needs a compositing group, how a 9-slice symbol stretches, and
// what Test Movie's player state changes on an instance.
//
// Nothing here fails. A missing symbol or bitmap draws less; an exhausted
// budget draws nothing more.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "doc/display_list.hpp"
#include "doc/player_state.hpp"
#include "geom/affine.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

struct Document;
struct Element;
struct Layer;
struct ScaleGrid;
struct Symbol;

// ---- Lookups shared by one walk

// Symbols by id, as a first-to-last search of the library would find them,
// without searching: the index is built on first use and kept for the walk.
class SymbolIndex {
 public:
  struct Found {
    const Symbol* symbol = nullptr;  // null for an id that names no symbol
    // Where the search stopped: the symbol's index, or the library's length
    // for a missing id. Lookups are charged by it.
    std::size_t position = 0;
  };

  explicit SymbolIndex(const Document& doc) : doc_(&doc) {}
  Found find(std::uint64_t id);

 private:
  const Document* doc_;
  bool built_ = false;
  std::unordered_map<std::uint64_t, std::uint32_t> first_;
};

// What one display-list build shares across its levels. It lives on the
// stack of the outermost call and reaches the levels below through
// DrawContext::cache.
struct DisplayWalkCache {
  explicit DisplayWalkCache(const Document& doc) : doc(&doc), symbols(doc) {}
  const Document* doc;
  SymbolIndex symbols;
  // Content boxes of 9-slice symbols by record: the document cannot change
  // during one walk, so the same record always gives the same box.
  std::unordered_map<const Symbol*, Rect> content_bounds;
};

// ---- Emission

// Appends the items, groups and links of `element` drawn on the layer of
// `layer_context` under `context`; `player` only in Test Movie.
void emit_element(const Document& doc, const DrawContext& context,
                  const ElementDrawContext& layer_context, const Element& element,
                  DisplayList& list, const PlayerContext* player);

// What an element costs against the item budget: a shape one unit plus one
// per 256 path commands, anything else one. A symbol lookup is charged apart.
std::uint32_t element_cost(const Element& element);

// The extra units a symbol lookup that stopped at `position` costs.
constexpr std::uint32_t symbol_lookup_cost(std::size_t position) {
  const std::size_t units = position / 1024;
  return units > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(units);
}

// The frame a symbol instance's symbol of `frame_count` frames shows at the
// layer's frame, outside Test Movie: a button its first frame, a graphic by
// its loop mode from the span's start, a movie clip from where its instance
// first appeared.
std::uint32_t instance_frame_shown(const Symbol& symbol, const Element& instance,
                                   const ElementDrawContext& layer_context,
                                   std::uint32_t frame_count);

// The frame at which the movie clip instance `element` (an instance of
// `symbol`) started playing: the start of the earliest keyframe reached going
// back from the one covering `frame` through keyframes that follow on without
// a gap and hold the same instance. `frame` itself when no keyframe covers it.
std::uint32_t instance_run_start(const Layer& layer, std::uint32_t frame, std::uint64_t element,
                                 std::uint64_t symbol);

// A copy of `element` with what scripts set on it: position, rotation
// (degrees) and scales replace those parts of the transform (kept as it was
// when the result is not finite); alpha replaces the colour effect's alpha.
Element apply_instance_state(const InstanceState& state, const Element& element);

// ---- 9-slice scaling

// The 9-slice state of an instance of `symbol` placed by `transform`; none
// unless the symbol has a usable scale grid, the instance is scaled, and the
// symbol has content.
std::optional<NineSliceState> nine_slice_setup(const Document& doc, const Symbol& symbol,
                                               const Affine& transform);

// The box of everything the symbol's drawable layers hold on any keyframe:
// shapes by their path's points (control points included, stroke not),
// other elements by their visual bounds. Empty for an empty symbol.
Rect symbol_content_bounds(const Document& doc, const Symbol& symbol);

// The two axis maps of a grid over `content` stretched by sx and |sy|; none
// when either axis fails. A content range of no width stands for one unit.
std::optional<NineSliceMap> nine_slice_axes(const ScaleGrid& grid, const Rect& content, float sx,
                                            float sy_abs);

}  // namespace kestrova
