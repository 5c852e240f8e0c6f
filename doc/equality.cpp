#include "doc/equality.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "doc/equality_guard.hpp"
#include "doc/publish_ops.hpp"

namespace kestrova {
namespace {

// Each comparison here names its record's fields one by one; the guard above
// it stops the build when the record gains a field, until the comparison
// takes the field in and the guard's numbers are updated.

// A layer's depth, volume, opacity and depth keys compare bit for bit: a NaN
// equals the same NaN and 0 differs from -0.
bool same_bits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

template <class T, class Eq>
bool optional_equal(const std::optional<T>& a, const std::optional<T>& b, Eq eq) {
  if (a.has_value() != b.has_value()) return false;
  return !a || eq(*a, *b);
}

template <class T, class Eq>
bool lists_equal(const std::vector<T>& a, const std::vector<T>& b, Eq eq) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!eq(a[i], b[i])) return false;
  }
  return true;
}

// Identity first: one record held by both sides is equal without being read.
// Two empty handles are the same; an empty handle and a record are not.
template <class T, class Eq>
bool shared_equal(const Shared<T>& a, const Shared<T>& b, Eq eq) {
  if (a.same(b)) return true;
  if (!a || !b) return false;
  return eq(*a, *b);
}

// A list of shared records after an edit is mostly the very same handles, so
// runs of identical entries are skipped a block at a time by comparing the
// handles' bytes (a handle is nothing but its record pointer) before any
// record is read.
template <class T, class Eq>
bool shared_lists_equal(const std::vector<Shared<T>>& a, const std::vector<Shared<T>>& b, Eq eq) {
  static_assert(sizeof(Shared<T>) == sizeof(const void*));
  if (a.size() != b.size()) return false;
  constexpr std::size_t kBlock = 64;
  for (std::size_t first = 0; first < a.size(); first += kBlock) {
    const std::size_t last = std::min(a.size(), first + kBlock);
    if (std::memcmp(static_cast<const void*>(&a[first]), static_cast<const void*>(&b[first]),
                    (last - first) * sizeof(Shared<T>)) == 0) {
      continue;
    }
    for (std::size_t i = first; i < last; ++i) {
      if (a[i].same(b[i])) continue;
      if (!a[i] || !b[i] || !eq(*a[i], *b[i])) return false;
    }
  }
  return true;
}

// Shared data that is compared by content whether or not both sides hold
// it: an empty handle reads as an empty list.
template <class T>
std::span<const T> list_of(const Shared<std::vector<T>>& list) {
  if (!list) return {};
  return *list;
}

bool bytes_equal(const Bytes& a, const Bytes& b) {
  if (a.same(b)) return true;
  const auto x = list_of(a);
  const auto y = list_of(b);
  return std::equal(x.begin(), x.end(), y.begin(), y.end());
}

std::size_t path_size(const Shared<Path>& p) {
  return p ? p->size() : 0;
}

// A path compared by content; an empty handle reads as an empty path.
bool path_content_equal(const Shared<Path>& a, const Shared<Path>& b) {
  const std::size_t n = path_size(a);
  if (n != path_size(b)) return false;
  return n == 0 || path_commands_equal(*a, *b);
}

// Path data of shapes, warps and skins: identity first, then content.
bool path_data_equal(const Shared<Path>& a, const Shared<Path>& b) {
  return a.same(b) || path_content_equal(a, b);
}

bool width_profile_equal(const WidthProfile& a, const WidthProfile& b) {
  // The profile is optional: an empty handle is a uniform width.
  if (!a || !b) return !a && !b;
  const auto x = list_of(a);
  const auto y = list_of(b);
  return std::equal(x.begin(), x.end(), y.begin(), y.end());
}

KESTROVA_COMPARES_ALL_FIELDS(DashedDash, 2, 16);
KESTROVA_COMPARES_ALL_FIELDS(DottedDash, 1, 4);
KESTROVA_COMPARES_ALL_KINDS(Dash, 3);
bool dash_equal(const Dash& a, const Dash& b) {
  if (a.index() != b.index()) return false;
  if (const auto* x = std::get_if<DashedDash>(&a)) {
    const auto* y = std::get_if<DashedDash>(&b);
    const auto lx = list_of(x->lengths);
    const auto ly = list_of(y->lengths);
    return x->offset == y->offset && std::equal(lx.begin(), lx.end(), ly.begin(), ly.end());
  }
  if (const auto* x = std::get_if<DottedDash>(&a)) {
    return x->spacing == std::get_if<DottedDash>(&b)->spacing;
  }
  return true;  // solid: no dash
}

// The in-memory outline hash is a cache of the shape's own outline, not a
// field of the warp, and does not take part.
KESTROVA_COMPARES_ALL_FIELDS(Warp, 5, 56);
bool warp_equal(const Warp& a, const Warp& b) {
  return path_data_equal(a.rest, b.rest) && a.resolution == b.resolution && a.pins == b.pins &&
         a.shown == b.shown;
}

KESTROVA_COMPARES_ALL_FIELDS(DepthKey, 2, 8);
bool depth_key_equal(const DepthKey& a, const DepthKey& b) {
  return a.frame == b.frame && same_bits(a.depth, b.depth);
}

bool video_equal(const Shared<VideoRef>& a, const Shared<VideoRef>& b) {
  // Optional and compared by content, even when both sides hold one record.
  if (!a || !b) return !a && !b;
  return *a == *b;
}

bool tween_group_equal(const std::pair<TweenGroup, Easing>& a,
                       const std::pair<TweenGroup, Easing>& b) {
  return a.first == b.first && easing_equal(a.second, b.second);
}

KESTROVA_COMPARES_ALL_FIELDS(Tween, 5, 80);
bool tween_equal(const Tween& a, const Tween& b) {
  return easing_equal(a.easing, b.easing) && a.kind == b.kind && a.orient == b.orient &&
         a.keep_area == b.keep_area && lists_equal(a.groups, b.groups, tween_group_equal);
}

KESTROVA_COMPARES_ALL_FIELDS(PropertyKey, 3, 48);
bool property_key_equal(const PropertyKey& a, const PropertyKey& b) {
  return a.frame == b.frame && a.value == b.value && easing_equal(a.ease, b.ease);
}

KESTROVA_COMPARES_ALL_FIELDS(Track, 2, 32);
bool track_equal(const Track& a, const Track& b) {
  return a.property == b.property && lists_equal(a.keys, b.keys, property_key_equal);
}

bool motion_path_equal(const Path& a, const Path& b) {
  return a.size() == b.size() && path_commands_equal(a, b);
}

KESTROVA_COMPARES_ALL_FIELDS(Motion, 6, 152);
bool motion_equal(const Motion& a, const Motion& b) {
  return a.target == b.target && a.orient == b.orient && a.keep_area == b.keep_area &&
         lists_equal(a.tracks, b.tracks, track_equal) &&
         optional_equal(a.path, b.path, motion_path_equal) && a.pins == b.pins;
}

KESTROVA_COMPARES_ALL_FIELDS(FrameSound, 5, 56);
KESTROVA_COMPARES_ALL_FIELDS(SoundEffect, 2, 32);
bool frame_sound_equal(const FrameSound& a, const FrameSound& b) {
  if (a.sound != b.sound || a.sync != b.sync || a.repeat != b.repeat || a.loop != b.loop ||
      a.effect.kind != b.effect.kind) {
    return false;
  }
  // Only the custom effect carries data.
  return a.effect.kind != SoundEffectKind::custom || a.effect.points == b.effect.points;
}

KESTROVA_COMPARES_ALL_FIELDS(SourceScript, 2, 40);
bool source_script_equal(const SourceScript& a, const SourceScript& b) {
  return a.language == b.language && a.text == b.text;
}

KESTROVA_COMPARES_ALL_KINDS(FrameScript, 3);
bool frame_script_equal(const FrameScript& a, const FrameScript& b) {
  if (a.index() != b.index()) return false;
  if (const auto* x = std::get_if<std::vector<Action>>(&a)) {
    return *x == *std::get_if<std::vector<Action>>(&b);
  }
  if (const auto* x = std::get_if<PluginScript>(&a)) {
    return *x == *std::get_if<PluginScript>(&b);
  }
  return shared_equal(*std::get_if<Shared<SourceScript>>(&a),
                      *std::get_if<Shared<SourceScript>>(&b), source_script_equal);
}

KESTROVA_COMPARES_ALL_FIELDS(SymbolInstance, 7, 88);
bool symbol_instance_equal(const SymbolInstance& a, const SymbolInstance& b) {
  return a.symbol == b.symbol && a.first_frame == b.first_frame && a.loop_mode == b.loop_mode &&
         a.blend == b.blend && filters_equal(a.filters, b.filters) && a.events == b.events &&
         a.pivot == b.pivot;
}

KESTROVA_COMPARES_ALL_FIELDS(TextPath, 3, 16);
bool text_path_equal(const TextPath& a, const TextPath& b) {
  return path_content_equal(a.path, b.path) && a.offset == b.offset && a.flip == b.flip;
}

KESTROVA_COMPARES_ALL_FIELDS(Timeline, 1, 24);
bool layers_equal(const Timeline& a, const Timeline& b) {
  return shared_lists_equal(a.layers, b.layers, layer_equal);
}

bool data_table_equal(const DataTable& a, const DataTable& b) {
  return a == b;  // cells: both empty, or both numbers and IEEE-equal
}

bool swatches_equal(const std::vector<Swatch>& a, const std::vector<Swatch>& b) {
  return lists_equal(a, b, swatch_equal);
}

bool saved_eases_equal(const std::vector<SavedEase>& a, const std::vector<SavedEase>& b) {
  return lists_equal(a, b, saved_ease_equal);
}

}  // namespace

bool easing_equal(const Easing& a, const Easing& b) {
  return a == b;
}

bool path_commands_equal(const Path& a, const Path& b) {
  const auto ta = a.tags();
  const auto tb = b.tags();
  if (!std::equal(ta.begin(), ta.end(), tb.begin(), tb.end())) return false;
  // Equal tags name the same number of points, in the same places.
  const auto pa = a.points();
  const auto pb = b.points();
  return std::equal(pa.begin(), pa.end(), pb.begin(), pb.end());
}

bool filters_equal(std::span<const FilterEntry> a, std::span<const FilterEntry> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

KESTROVA_COMPARES_ALL_FIELDS(Stroke, 4, 64);
KESTROVA_COMPARES_ALL_FIELDS(StrokeStyle, 4, 32);
bool stroke_equal(const Stroke& a, const Stroke& b) {
  return a.width == b.width && a.color == b.color && width_profile_equal(a.profile, b.profile) &&
         a.style.miter_limit == b.style.miter_limit && a.style.cap == b.style.cap &&
         a.style.join == b.style.join && dash_equal(a.style.dash, b.style.dash);
}

KESTROVA_COMPARES_ALL_FIELDS(Shape, 6, 184);
bool shape_equal(const Shape& a, const Shape& b) {
  return path_data_equal(a.path, b.path) && a.fill == b.fill &&
         optional_equal(a.stroke, b.stroke, stroke_equal) && a.fill_rule == b.fill_rule &&
         a.merge == b.merge && shared_equal(a.warp, b.warp, warp_equal);
}

// The outline cache is derived from the outline and fills and takes no part.
KESTROVA_COMPARES_ALL_FIELDS(TextBlock, 26, 456);
bool text_block_equal(const TextBlock& a, const TextBlock& b) {
  return a.text == b.text && a.font == b.font && a.size == b.size && a.bold == b.bold &&
         a.italic == b.italic && a.color == b.color && a.letter_spacing == b.letter_spacing &&
         a.line_spacing == b.line_spacing && a.width == b.width &&
         path_content_equal(a.outline, b.outline) && a.box_width == b.box_width &&
         a.box_height == b.box_height && a.field == b.field &&
         optional_equal(a.on_path, b.on_path, text_path_equal) && a.shift == b.shift &&
         a.underline == b.underline && a.url == b.url && a.indent == b.indent &&
         a.left_margin == b.left_margin && a.right_margin == b.right_margin && a.runs == b.runs &&
         a.paragraphs == b.paragraphs && a.fills == b.fills && a.align == b.align &&
         filters_equal(a.filters, b.filters);
}

KESTROVA_COMPARES_ALL_KINDS(ElementKind, 5);
KESTROVA_COMPARES_ALL_FIELDS(Camera, 0, 1);
KESTROVA_COMPARES_ALL_FIELDS(Group, 1, 24);
bool element_content_equal(const ElementKind& a, const ElementKind& b) {
  if (a.index() != b.index()) return false;
  switch (static_cast<ElementKindIndex>(a.index())) {
    case ElementKindIndex::Shape:
      return shape_equal(*std::get_if<Shape>(&a), *std::get_if<Shape>(&b));
    case ElementKindIndex::Symbol:
      return symbol_instance_equal(*std::get_if<SymbolInstance>(&a),
                                   *std::get_if<SymbolInstance>(&b));
    case ElementKindIndex::Text: {
      // The text block is compared by content even when both hold it.
      const auto& x = *std::get_if<Shared<TextBlock>>(&a);
      const auto& y = *std::get_if<Shared<TextBlock>>(&b);
      if (!x || !y) return !x && !y;
      return text_block_equal(*x, *y);
    }
    case ElementKindIndex::Camera:
      return true;
    case ElementKindIndex::Group:
      return layers_equal(std::get_if<Group>(&a)->members, std::get_if<Group>(&b)->members);
  }
  return true;  // a variant without a value on both sides
}

KESTROVA_COMPARES_ALL_FIELDS(Element, 5, 296);
bool element_eq(const Element& a, const Element& b) {
  return a.id == b.id && a.name == b.name && a.transform == b.transform && a.color == b.color &&
         element_content_equal(a.kind, b.kind);
}

KESTROVA_COMPARES_ALL_FIELDS(Keyframe, 10, 504);
bool keyframe_equal(const Keyframe& a, const Keyframe& b) {
  return a.start == b.start && a.duration == b.duration &&
         optional_equal(a.tween, b.tween, tween_equal) &&
         optional_equal(a.motion, b.motion, motion_equal) && a.hints == b.hints &&
         a.label == b.label && optional_equal(a.sound, b.sound, frame_sound_equal) &&
         optional_equal(a.script, b.script, frame_script_equal) && a.pose == b.pose &&
         shared_lists_equal(a.elements, b.elements, element_eq);
}

KESTROVA_COMPARES_ALL_FIELDS(Layer, 21, 200);
bool layer_equal(const Layer& a, const Layer& b) {
  return a.id == b.id && a.name == b.name && a.kind == b.kind && a.parent == b.parent &&
         a.visible == b.visible && a.locked == b.locked && a.outline == b.outline &&
         a.color == b.color && a.onion == b.onion && a.height == b.height &&
         same_bits(a.depth, b.depth) && lists_equal(a.depth_keys, b.depth_keys, depth_key_equal) &&
         a.attached == b.attached && same_bits(a.volume, b.volume) && a.muted == b.muted &&
         a.mask_mode == b.mask_mode && same_bits(a.opacity, b.opacity) &&
         a.rig_parent == b.rig_parent && shared_equal(a.armature, b.armature, armature_equal) &&
         video_equal(a.video, b.video) &&
         shared_lists_equal(a.keyframes, b.keyframes, keyframe_equal);
}

KESTROVA_COMPARES_ALL_FIELDS(Scene, 3, 80);
bool scene_equal(const Scene& a, const Scene& b) {
  return a.name == b.name && layers_equal(a.timeline, b.timeline) && a.guides == b.guides;
}

KESTROVA_COMPARES_ALL_FIELDS(Symbol, 7, 184);
bool symbol_equal(const Symbol& a, const Symbol& b) {
  return a.id == b.id && a.name == b.name && a.kind == b.kind && a.linkage == b.linkage &&
         a.scale_grid == b.scale_grid && a.scale_grid_kept == b.scale_grid_kept &&
         layers_equal(a.timeline, b.timeline);
}

// The decoded pixels are a cache of the PNG bytes and take no part.
KESTROVA_COMPARES_ALL_FIELDS(Bitmap, 7, 80);
bool bitmap_equal(const Bitmap& a, const Bitmap& b) {
  return a.id == b.id && a.name == b.name && a.width == b.width && a.height == b.height &&
         a.smoothing == b.smoothing && bytes_equal(a.png, b.png);
}

// The decoded samples are a cache of the file bytes and take no part.
KESTROVA_COMPARES_ALL_FIELDS(Sound, 8, 88);
bool sound_equal(const Sound& a, const Sound& b) {
  return a.id == b.id && a.name == b.name && a.format == b.format && a.rate == b.rate &&
         a.channels == b.channels && a.frames == b.frames && bytes_equal(a.data, b.data);
}

KESTROVA_COMPARES_ALL_FIELDS(LibraryTree, 2, 72);
bool library_tree_equal(const LibraryTree& a, const LibraryTree& b) {
  return a.folders == b.folders && a.placed == b.placed;
}

KESTROVA_COMPARES_ALL_FIELDS(Aids, 2, 44);
KESTROVA_COMPARES_ALL_FIELDS(Grid, 4, 28);
bool aids_equal(const Aids& a, const Aids& b) {
  return a.grid.spacing_x == b.grid.spacing_x && a.grid.spacing_y == b.grid.spacing_y &&
         a.grid.color == b.grid.color && a.grid.over_objects == b.grid.over_objects &&
         a.guide_color == b.guide_color;
}

KESTROVA_COMPARES_ALL_FIELDS(Swatch, 2, 72);
bool swatch_equal(const Swatch& a, const Swatch& b) {
  return a.name == b.name && a.paint == b.paint;
}

KESTROVA_COMPARES_ALL_FIELDS(SavedEase, 2, 72);
bool saved_ease_equal(const SavedEase& a, const SavedEase& b) {
  return a.name == b.name && easing_equal(a.ease, b.ease);
}

KESTROVA_COMPARES_ALL_FIELDS(DataSet, 2, 48);
bool data_set_equal(const DataSet& a, const DataSet& b) {
  return shared_lists_equal(a.tables, b.tables, data_table_equal) && a.bindings == b.bindings;
}

KESTROVA_COMPARES_ALL_FIELDS(Document, 13, 216);
KESTROVA_COMPARES_ALL_FIELDS(Stage, 4, 28);
bool document_equal(const Document& a, const Document& b) {
  return a.stage.width == b.stage.width && a.stage.height == b.stage.height &&
         a.stage.fps == b.stage.fps && a.stage.background == b.stage.background &&
         a.next_id == b.next_id && a.document_class == b.document_class &&
         shared_lists_equal(a.scenes, b.scenes, scene_equal) &&
         shared_lists_equal(a.library, b.library, symbol_equal) &&
         shared_lists_equal(a.bitmaps, b.bitmaps, bitmap_equal) &&
         shared_lists_equal(a.sounds, b.sounds, sound_equal) &&
         shared_equal(a.library_tree, b.library_tree, library_tree_equal) &&
         shared_equal(a.publish, b.publish, publish_profile_equal) &&
         shared_equal(a.aids, b.aids, aids_equal) &&
         shared_equal(a.swatches, b.swatches, swatches_equal) &&
         shared_equal(a.eases, b.eases, saved_eases_equal) &&
         shared_equal(a.data, b.data, data_set_equal);
}

KESTROVA_COMPARES_ALL_FIELDS(Skin, 3, 40);
bool skin_equal(const Skin& a, const Skin& b) {
  return a.shape == b.shape && path_data_equal(a.rest, b.rest) && a.points == b.points;
}

KESTROVA_COMPARES_ALL_FIELDS(ArmatureIn, 3, 56);
bool armature_equal(const ArmatureIn& a, const ArmatureIn& b) {
  return a.bones == b.bones && lists_equal(a.skins, b.skins, skin_equal) &&
         a.springs_off == b.springs_off;
}

}  // namespace kestrova
