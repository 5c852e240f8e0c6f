#include "doc/element_emit.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <utility>
#include <variant>

#include "base/saturate.hpp"
#include "doc/color_effect_ops.hpp"
#include "doc/color_transform.hpp"
#include "doc/document.hpp"
#include "doc/element_bounds.hpp"
#include "doc/filter_params.hpp"
#include "doc/frame_compose.hpp"
#include "doc/media_cells.hpp"
#include "doc/player_lookup.hpp"
#include "doc/stroke_ops.hpp"
#include "doc/text_field_draw.hpp"
#include "doc/text_ops.hpp"
#include "doc/timeline_query.hpp"
#include "doc/warp_mesh.hpp"
#include "doc/warp_ops.hpp"
#include "geom/nine_slice_path.hpp"

namespace kestrova {
namespace {

constexpr float kUnscaled = 1e-4f;
constexpr float kStrokeUnscaled = 1e-6f;
constexpr std::uint64_t kMaxGroupNesting = 65;

bool finite_rect(const Rect& r) {
  return std::isfinite(r.min_x) && std::isfinite(r.min_y) && std::isfinite(r.max_x) &&
         std::isfinite(r.max_y);
}

void merge_into(Rect& box, const Rect& r) {
  box.min_x = std::min(box.min_x, r.min_x);
  box.min_y = std::min(box.min_y, r.min_y);
  box.max_x = std::max(box.max_x, r.max_x);
  box.max_y = std::max(box.max_y, r.max_y);
}

// The opacity a compositing group takes from an element's colour: its alpha
// multiplier, unless an alpha offset makes the alpha more than a product.
float group_opacity(const ColorTransform& color) {
  if (color.offsets[3] != 0) return 1;
  const float m = color.multipliers[3];
  return std::isfinite(m) ? std::clamp(m, 0.0f, 1.0f) : 0.0f;
}

ColorTransform without_alpha_multiplier(ColorTransform color) {
  color.multipliers[3] = 1;
  return color;
}

bool any_enabled(std::span<const FilterEntry> filters) {
  return std::ranges::any_of(filters, [](const FilterEntry& f) { return f.enabled; });
}

Shared<std::vector<Filter>> display_filters(std::span<const FilterEntry> filters) {
  std::vector<Filter> params = enabled_filter_params(filters);
  if (params.empty()) return {};
  return Shared<std::vector<Filter>>::make(std::move(params));
}

std::uint32_t push_group(DisplayList& list, const DrawContext& context,
                         const ElementDrawContext& layer, Shared<std::vector<Filter>> filters,
                         float opacity, BlendMode blend) {
  DisplayGroup group;
  group.parent = context.group;
  group.mask_state = layer.mask_state;
  group.mask_index = layer.mask_index;
  group.filters = std::move(filters);
  group.opacity = opacity;
  group.blend = blend;
  list.groups.push_back(std::move(group));
  return static_cast<std::uint32_t>(list.groups.size() - 1);
}

// What every item of one element shares.
struct ItemValues {
  DrawOwner ids;
  ColorTransform color;
  std::optional<std::uint32_t> group;
};

DisplayItem base_item(const ElementDrawContext& layer, const ItemValues& values) {
  DisplayItem item;
  item.mask_state = layer.mask_state;
  item.mask_index = layer.mask_index;
  item.mask_content = layer.mask_content;
  item.mask_slot = layer.mask_slot;
  item.group = values.group;
  item.color = values.color;
  item.layer_id = values.ids.layer_id;
  item.element_id = values.ids.element_id;
  item.outline = layer.outline;
  item.outline_color = layer.outline_color;
  item.guide = layer.guide;
  return item;
}

Vec2 nine_slice_point(const NineSliceState& nine, const Affine& transform, Vec2 p) {
  const Vec2 placed = transform.apply(p);
  return nine_slice_map_point(nine.map, placed.x, placed.y);
}

// Gradient geometry follows the path points through the 9-slice mapping.
Paint nine_slice_paint(const Paint& paint, const Affine& transform, const NineSliceState& nine,
                       float w) {
  if (const auto* linear = std::get_if<LinearGradient>(&paint)) {
    LinearGradient out = *linear;
    out.start = nine_slice_point(nine, transform, linear->start);
    out.end = nine_slice_point(nine, transform, linear->end);
    return out;
  }
  if (const auto* radial = std::get_if<RadialGradient>(&paint)) {
    RadialGradient out = *radial;
    const Vec2 centre = nine_slice_point(nine, transform, radial->matrix.apply(radial->center));
    out.center = centre;
    out.radius = radial->radius * (w * std::sqrt(nine.sx * nine.sy));
    if (!radial->matrix.is_identity()) {
      // The matrix's own offset is already in the mapped centre; its linear
      // part now turns and squeezes the ramp about that centre.
      Affine linear_part = radial->matrix;
      linear_part.m[4] = 0;
      linear_part.m[5] = 0;
      out.matrix = affine_mul(Affine::translate(centre.x, centre.y),
                              affine_mul(linear_part, Affine::translate(-centre.x, -centre.y)));
    }
    return out;
  }
  return paint;
}

const Bitmap* find_bitmap(const Document& doc, std::uint64_t id) {
  for (const Shared<Bitmap>& bitmap : doc.bitmaps) {
    if (bitmap && bitmap->id == id) return bitmap.get();
  }
  return nullptr;
}

void emit_shape(const Document& doc, const DrawContext& context, const ElementDrawContext& layer,
                const Element& element, const Shape& shape, const Affine& transform,
                const ItemValues& values, DisplayList& list) {
  if (!shape.path) return;
  DisplayItem item = base_item(layer, values);
  const BitmapFill* bitmap_fill = shape.fill ? std::get_if<BitmapFill>(&*shape.fill) : nullptr;

  if (context.nine_slice && !bitmap_fill) {
    const NineSliceState& nine = *context.nine_slice;
    const Affine& m = element.transform;
    item.path = Shared<Path>::make(nine_slice_path(*shape.path, m, nine.map));
    item.transform = nine.outer;
    const float w = std::sqrt(std::fabs(m.m[0] * m.m[3] - m.m[1] * m.m[2]));
    if (shape.fill) item.fill = nine_slice_paint(*shape.fill, m, nine, w);
    if (shape.stroke) {
      item.stroke =
          std::fabs(w - 1) > kStrokeUnscaled ? stroke_scaled(*shape.stroke, w) : *shape.stroke;
    }
  } else {
    item.path = shape.path;
    item.transform = transform;
    item.fill = shape.fill;
    item.stroke = shape.stroke;
  }

  if (bitmap_fill) {
    if (const Bitmap* bitmap = find_bitmap(doc, bitmap_fill->bitmap)) {
      item.image = bitmap_decoded_image(*bitmap);
      item.smoothing = bitmap->smoothing;
    }
    // Bitmap fills never take the 9-slice mapping, so their warp always applies.
    if (shape.warp && shape.warp->outline_hash == path_hash(*shape.path) &&
        warp_has_moved_pin(*shape.warp)) {
      item.mesh = bitmap_warp_mesh(*shape.warp);
    }
  }
  item.fill_rule = shape.fill_rule;
  list.items.push_back(std::move(item));
}

bool has_text_field(const TextBlock& block) {
  return block.field && block.field->kind != TextFieldKind::static_text;
}

void emit_text(const DrawContext& context, const ElementDrawContext& layer, const TextBlock& block,
               const Affine& transform, const ColorTransform& own, ItemValues values,
               const PlayerContext* player, const InstancePath& path, DisplayList& list) {
  if (layer.mask_content == 0 && any_enabled(block.filters)) {
    values.group = push_group(list, context, layer, display_filters(block.filters),
                              group_opacity(own), BlendMode::normal);
    if (own.offsets[3] == 0)
      values.color = color_transform_compose(context.color, without_alpha_multiplier(own));
  }

  std::optional<TextFieldLookup> field_state;
  if (player) field_state = text_field_state_in_player(*player->state, path);

  if (has_text_field(block) && layer.mask_content == 0) {
    TextFieldItemValues field_values;
    field_values.color = values.color;
    field_values.layer_id = values.ids.layer_id;
    field_values.element_id = values.ids.element_id;
    field_values.outline = layer.outline;
    field_values.outline_color = layer.outline_color;
    field_values.guide = layer.guide;
    field_values.group = values.group;
    emit_text_field(block, *block.field, field_state ? field_state->state : nullptr,
                    field_state && field_state->focused, transform,
                    MaskSlot{layer.mask_state, layer.mask_index}, list, field_values);
    return;
  }

  if (field_state && field_state->state->layout) {
    const TextLayout& layout = *field_state->state->layout;
    const auto push = [&](const Shared<Path>& path_shape, Rgba color) {
      DisplayItem item = base_item(layer, values);
      item.path = path_shape;
      item.transform = transform;
      item.fill = SolidPaint{color};
      list.items.push_back(std::move(item));
    };
    if (layout.outline) {
      push(layout.outline, block.color);
      return;
    }
    // A layout kept as coloured pieces has no single outline to show.
    if (!layout.pieces.empty()) {
      for (const TextLayoutPiece& piece : layout.pieces) {
        if (piece.path) push(piece.path, piece.color);
      }
      return;
    }
  }

  for (TextOutlinePiece& piece : text_outline_pieces(block)) {
    if (!piece.path) continue;
    DisplayItem item = base_item(layer, values);
    item.path = std::move(piece.path);
    item.transform = transform;
    item.fill = SolidPaint{piece.color};
    list.items.push_back(std::move(item));
    if (!piece.url.empty()) {
      list.links.push_back(DisplayLink{static_cast<std::uint32_t>(list.items.size() - 1),
                                       Shared<std::string>::make(std::move(piece.url))});
    }
  }
}

std::optional<NineSliceState> nine_slice_for(const Document& doc, const Symbol& symbol,
                                             const Affine& transform, DisplayWalkCache* cache) {
  if (!symbol.scale_grid || check_scale_grid(*symbol.scale_grid)) return std::nullopt;
  const AffineParts parts = affine_decompose(transform);
  if (!std::isfinite(parts.sx) || !std::isfinite(parts.sy)) return std::nullopt;
  const float sy_abs = std::fabs(parts.sy);
  if (std::fabs(parts.sx - 1) < kUnscaled && std::fabs(sy_abs - 1) < kUnscaled) return std::nullopt;

  Rect content;
  if (cache) {
    const auto found = cache->content_bounds.find(&symbol);
    if (found != cache->content_bounds.end()) {
      content = found->second;
    } else {
      content = symbol_content_bounds(doc, symbol);
      cache->content_bounds.emplace(&symbol, content);
    }
  } else {
    content = symbol_content_bounds(doc, symbol);
  }
  if (content.empty()) return std::nullopt;

  const std::optional<NineSliceMap> map =
      nine_slice_axes(*symbol.scale_grid, content, parts.sx, sy_abs);
  if (!map) return std::nullopt;
  AffineParts outer = parts;
  outer.sx = 1;
  outer.sy = parts.sy < 0 ? -1.0f : 1.0f;
  return NineSliceState{*map, affine_from_components(outer), parts.sx, sy_abs};
}

void emit_instance(const Document& doc, const DrawContext& context, const ElementDrawContext& layer,
                   const Element& element, const SymbolInstance& instance, const Affine& transform,
                   const ColorTransform& own, const DrawOwner& ids, const PlayerContext* player,
                   InstancePath&& path, DisplayList& list) {
  const SymbolIndex::Found found = context.cache->symbols.find(instance.symbol);
  const std::uint32_t lookup_cost = symbol_lookup_cost(found.position);
  if (lookup_cost > 0 && !item_budget_charge(*context.budget, lookup_cost)) return;
  if (!found.symbol) return;
  const Symbol& symbol = *found.symbol;

  const std::uint32_t frames = timeline_frame_count(symbol.timeline);
  std::uint32_t shown = 0;
  if (player && symbol.kind == SymbolKind::Button) {
    shown = button_state_frame(*player->state, path, frames);
  } else if (player && symbol.kind == SymbolKind::MovieClip) {
    shown = clip_frame_in_player(*player->state, path, frames);
  } else {
    shown = instance_frame_shown(symbol, element, layer, frames);
  }

  std::optional<std::uint32_t> group;
  ColorTransform color = color_transform_compose(context.color, own);
  if (layer.mask_content == 0) {
    const float opacity = group_opacity(own);
    if (opacity < kOpaqueEnough || instance.blend != BlendMode::normal ||
        any_enabled(instance.filters)) {
      group = push_group(list, context, layer, display_filters(instance.filters), opacity,
                         instance.blend);
      if (own.offsets[3] == 0)
        color = color_transform_compose(context.color, without_alpha_multiplier(own));
    }
  }

  DrawContext nested;
  nested.owner = context.owner ? context.owner : std::optional<DrawOwner>(ids);
  nested.mask_state = layer.mask_state;
  nested.mask_index = layer.mask_index;
  nested.mask_content = layer.mask_content != 0;
  nested.mask_slot = layer.mask_slot;
  nested.group = group ? group : context.group;
  nested.budget = context.budget;
  nested.transform = transform;
  nested.color = color;
  nested.depth = saturating_add<std::uint64_t>(context.depth, 1);
  nested.outline = layer.outline;
  nested.outline_color = layer.outline_color;
  nested.nine_slice = nine_slice_for(doc, symbol, element.transform, context.cache);
  if (nested.nine_slice)
    nested.nine_slice->outer = affine_mul(layer.layer_transform, nested.nine_slice->outer);
  nested.show_outlines = context.show_outlines;
  nested.guide_content = layer.guide;
  nested.cache = context.cache;

  if (player) {
    const PlayerContext inner{std::move(path), player->state};
    emit_timeline_display_items(doc, symbol.timeline, shown, nested, list, &inner);
  } else {
    emit_timeline_display_items(doc, symbol.timeline, shown, nested, list, nullptr);
  }
}

void emit_group(const Document& doc, const DrawContext& context, const ElementDrawContext& layer,
                const Group& group, const Affine& transform, const ColorTransform& own,
                const DrawOwner& ids, const PlayerContext* player, DisplayList& list) {
  if (context.depth >= kMaxGroupNesting) return;

  std::optional<std::uint32_t> opacity_group;
  ColorTransform color = color_transform_compose(context.color, own);
  if (layer.mask_content == 0 && own.offsets[3] == 0) {
    const float opacity = group_opacity(own);
    if (opacity < kOpaqueEnough) {
      opacity_group = push_group(list, context, layer, {}, opacity, BlendMode::normal);
      color = color_transform_compose(context.color, without_alpha_multiplier(own));
    }
  }

  DrawContext nested = context;
  nested.owner = context.owner ? context.owner : std::optional<DrawOwner>(ids);
  nested.group = opacity_group ? opacity_group : context.group;
  nested.color = color;
  nested.depth = saturating_add<std::uint64_t>(context.depth, 1);
  nested.nine_slice.reset();
  nested.camera.reset();

  ElementDrawContext members_layer = layer;
  members_layer.layer_transform = transform;
  const std::vector<Shared<Layer>>& layers = group.members.layers;
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    if (!*it) continue;
    const Layer& member = **it;
    if (!member.visible || member.kind == LayerKind::Guide) continue;
    const auto keyframe = std::ranges::find_if(
        member.keyframes, [](const Shared<Keyframe>& k) { return k && k->start == 0; });
    if (keyframe == member.keyframes.end()) continue;
    for (const Shared<Element>& child : (*keyframe)->elements) {
      if (child) emit_element(doc, nested, members_layer, *child, list, player);
    }
  }
}

}  // namespace

SymbolIndex::Found SymbolIndex::find(std::uint64_t id) {
  const std::vector<Shared<Symbol>>& library = doc_->library;
  if (!built_) {
    first_.reserve(library.size());
    for (std::size_t i = 0; i < library.size(); ++i) {
      if (library[i]) first_.try_emplace(library[i]->id, static_cast<std::uint32_t>(i));
    }
    built_ = true;
  }
  const auto it = first_.find(id);
  if (it == first_.end()) return Found{nullptr, library.size()};
  return Found{library[it->second].get(), it->second};
}

std::uint32_t element_cost(const Element& element) {
  const auto* shape = std::get_if<Shape>(&element.kind);
  if (!shape || !shape->path) return 1;
  return saturating_add(saturating_int<std::uint32_t>(shape->path->size() / 256), 1u);
}

void emit_element(const Document& doc, const DrawContext& context,
                  const ElementDrawContext& layer_context, const Element& element,
                  DisplayList& list, const PlayerContext* player) {
  if (!context.budget || !context.cache || context.cache->doc != &doc) {
    // A context made outside a walk: give it what the walk shares.
    ItemBudget own_budget;
    DisplayWalkCache cache(doc);
    DrawContext c = context;
    if (!c.budget) c.budget = &own_budget;
    c.cache = &cache;
    emit_element(doc, c, layer_context, element, list, player);
    return;
  }
  if (!item_budget_charge(*context.budget, element_cost(element))) return;
  if (player && !player->state) player = nullptr;

  const ElementKindIndex kind = element.kind_index();
  const TextBlock* text = nullptr;
  if (kind == ElementKindIndex::Text) {
    text = std::get<Shared<TextBlock>>(element.kind).get();
    if (!text) return;
  }

  InstancePath path;
  std::optional<Element> changed;
  const Element* shown = &element;
  if (player && (kind == ElementKindIndex::Symbol || kind == ElementKindIndex::Text)) {
    path = player->path;
    path.push_back(element.id);
    if (kind == ElementKindIndex::Symbol || has_text_field(*text)) {
      const auto state = player->state->instances.find(path);
      if (state != player->state->instances.end()) {
        if (state->second.visible == InstanceVisibility::hidden) return;
        changed = apply_instance_state(state->second, element);
        shown = &*changed;
      }
    }
  }

  const DrawOwner ids =
      context.owner ? *context.owner
                    : DrawOwner{layer_context.layer ? layer_context.layer->id : 0, element.id};
  const Affine transform = affine_mul(layer_context.layer_transform, shown->transform);
  const ColorTransform own = color_effect_transform(shown->color);
  const ItemValues values{ids, color_transform_compose(context.color, own), context.group};

  switch (kind) {
    case ElementKindIndex::Shape:
      emit_shape(doc, context, layer_context, *shown, std::get<Shape>(shown->kind), transform,
                 values, list);
      return;
    case ElementKindIndex::Text:
      emit_text(context, layer_context, *std::get<Shared<TextBlock>>(shown->kind), transform, own,
                values, player, path, list);
      return;
    case ElementKindIndex::Symbol:
      emit_instance(doc, context, layer_context, *shown, std::get<SymbolInstance>(shown->kind),
                    transform, own, ids, player, std::move(path), list);
      return;
    case ElementKindIndex::Group:
      emit_group(doc, context, layer_context, std::get<Group>(shown->kind), transform, own, ids,
                 player, list);
      return;
    case ElementKindIndex::Camera:
      return;
  }
}

std::uint32_t instance_frame_shown(const Symbol& symbol, const Element& instance,
                                   const ElementDrawContext& layer_context,
                                   std::uint32_t frame_count) {
  const std::uint32_t n = std::max<std::uint32_t>(frame_count, 1);
  const auto* placed = std::get_if<SymbolInstance>(&instance.kind);
  if (!placed) return 0;
  const std::uint32_t f = layer_context.frame;
  switch (symbol.kind) {
    case SymbolKind::Button:
      return 0;
    case SymbolKind::MovieClip: {
      const std::uint32_t run =
          layer_context.layer ? instance_run_start(*layer_context.layer, f, instance.id, symbol.id)
                              : layer_context.start;
      return f < run ? 0 : (f - run) % n;
    }
    case SymbolKind::Graphic:
      break;
  }
  const std::uint32_t offset = f > layer_context.start ? f - layer_context.start : 0;
  const std::uint32_t first = placed->first_frame;
  switch (placed->loop_mode) {
    case LoopMode::Loop:
      return saturating_add(first, offset) % n;
    case LoopMode::PlayOnce:
      return std::min(saturating_add(first, offset), n - 1);
    case LoopMode::SingleFrame:
      return std::min(first, n - 1);
  }
  return 0;
}

std::uint32_t instance_run_start(const Layer& layer, std::uint32_t frame, std::uint64_t element,
                                 std::uint64_t symbol) {
  const std::optional<std::size_t> slot = keyframe_slot_at(layer, frame);
  if (!slot) return frame;
  const auto holds_instance = [&](const Keyframe& keyframe) {
    return std::ranges::any_of(keyframe.elements, [&](const Shared<Element>& e) {
      if (!e || e->id != element) return false;
      const auto* instance = std::get_if<SymbolInstance>(&e->kind);
      return instance && instance->symbol == symbol;
    });
  };
  std::size_t current = *slot;
  while (current > 0) {
    const Keyframe& previous = *layer.keyframes[current - 1];
    const std::uint32_t end =
        saturating_add(previous.start, std::max<std::uint32_t>(previous.duration, 1));
    if (end != layer.keyframes[current]->start || !holds_instance(previous)) break;
    --current;
  }
  return layer.keyframes[current]->start;
}

Element apply_instance_state(const InstanceState& state, const Element& element) {
  Element out = element;
  if (state.x || state.y || state.rotation || state.scale_x || state.scale_y) {
    AffineParts parts = affine_decompose(element.transform);
    if (state.x) parts.x = *state.x;
    if (state.y) parts.y = *state.y;
    if (state.rotation) parts.rotation = *state.rotation * (std::numbers::pi_v<float> / 180.0f);
    if (state.scale_x) parts.sx = *state.scale_x;
    if (state.scale_y) parts.sy = *state.scale_y;
    const Affine rebuilt = affine_from_components(parts);
    if (affine_is_finite(rebuilt)) out.transform = rebuilt;
  }
  if (state.alpha) out.color = color_effect_with_alpha(element.color, *state.alpha);
  return out;
}

std::optional<NineSliceState> nine_slice_setup(const Document& doc, const Symbol& symbol,
                                               const Affine& transform) {
  return nine_slice_for(doc, symbol, transform, nullptr);
}

Rect symbol_content_bounds(const Document& doc, const Symbol& symbol) {
  Rect box;
  BoundsBudget budget;
  for (const Shared<Layer>& slot : symbol.timeline.layers) {
    if (!slot) continue;
    const Layer& layer = *slot;
    if (layer.kind == LayerKind::Guide || layer.kind == LayerKind::Folder ||
        layer.kind == LayerKind::Camera)
      continue;
    for (const Shared<Keyframe>& keyframe : layer.keyframes) {
      if (!keyframe) continue;
      for (const Shared<Element>& element : keyframe->elements) {
        if (!element) continue;
        Rect r;
        if (const auto* shape = std::get_if<Shape>(&element->kind)) {
          if (!shape->path) continue;
          r = rect_transformed_bounds(path_bounds(*shape->path), element->transform);
        } else {
          r = element_bounds(doc, *element, element->transform, 0, budget);
        }
        if (r.empty() || !finite_rect(r)) continue;
        merge_into(box, r);
      }
    }
  }
  return box;
}

std::optional<NineSliceMap> nine_slice_axes(const ScaleGrid& grid, const Rect& content, float sx,
                                            float sy_abs) {
  // A flat content range stands for one unit with the guides at its ends.
  const auto axis = [](float lo, float hi, float g0, float g1,
                       float s) -> std::optional<NineSliceAxis> {
    if (!(hi > lo)) {
      hi = lo + 1;
      g0 = lo;
      g1 = hi;
    }
    return nine_slice_axis(lo, g0, g1, hi, s);
  };
  const std::optional<NineSliceAxis> x =
      axis(content.min_x, content.max_x, grid.left, grid.right, sx);
  const std::optional<NineSliceAxis> y =
      axis(content.min_y, content.max_y, grid.top, grid.bottom, sy_abs);
  if (!x || !y) return std::nullopt;
  return NineSliceMap{x->src, x->dst, y->src, y->dst};
}

}  // namespace kestrova
