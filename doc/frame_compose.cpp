#include "doc/frame_compose.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "doc/camera_frame.hpp"
#include "doc/camera_view.hpp"
#include "doc/data_binding.hpp"
#include "doc/document.hpp"
#include "doc/draw_order.hpp"
#include "doc/element_emit.hpp"
#include "doc/layer_parenting.hpp"
#include "doc/rig_pose.hpp"
#include "doc/spring.hpp"
#include "geom/flatten.hpp"

namespace kestrova {
namespace {

constexpr float kGuideTolerance = 0.25f;
constexpr float kGuideJoinDistance = 0.75f;
constexpr std::size_t kMaxGuidePool = 511;

// The first layer of a timeline with a given id. Small timelines are searched
// in place; larger ones get a map once, so a walk over many layers stays
// linear however many links it follows.
class LayerLookup {
 public:
  explicit LayerLookup(const Timeline& timeline) : layers_(timeline.layers) {}

  const Layer* find(std::uint64_t id) {
    if (layers_.size() <= kLinearLimit) {
      for (const Shared<Layer>& layer : layers_) {
        if (layer->id == id) return layer.get();
      }
      return nullptr;
    }
    if (!built_) {
      first_.reserve(layers_.size());
      for (const Shared<Layer>& layer : layers_)
        first_.try_emplace(layer->id, layer.get());
      built_ = true;
    }
    const auto it = first_.find(id);
    return it == first_.end() ? nullptr : it->second;
  }

 private:
  static constexpr std::size_t kLinearLimit = 16;
  const std::vector<Shared<Layer>>& layers_;
  bool built_ = false;
  std::unordered_map<std::uint64_t, const Layer*> first_;
};

float clamped_opacity(float opacity) {
  return std::isnan(opacity) ? 1.0f : std::clamp(opacity, 0.0f, 1.0f);
}

// Whether some Folder among the layer's first 16 ancestors is hidden.
bool hidden_by_folder(const Layer& layer, LayerLookup& lookup) {
  const Layer* current = &layer;
  for (std::uint32_t step = 0; step < kMaxFolderSteps && current->parent; ++step) {
    current = lookup.find(*current->parent);
    if (!current) return false;
    if (current->kind == LayerKind::Folder && !current->visible) return true;
  }
  return false;
}

// The layer's opacity times that of every Folder among its first 16
// ancestors.
float layer_opacity(const Layer& layer, LayerLookup& lookup) {
  float o = clamped_opacity(layer.opacity);
  const Layer* current = &layer;
  for (std::uint32_t step = 0; step < kMaxFolderSteps && current->parent; ++step) {
    current = lookup.find(*current->parent);
    if (!current) break;
    if (current->kind == LayerKind::Folder) o *= clamped_opacity(current->opacity);
  }
  return o;
}

// The motion guide of a layer whose `parent` is a Guide layer.
std::optional<GuidePolyline> layer_guide(const Layer& layer, LayerLookup& lookup,
                                         std::uint32_t frame) {
  if (!layer.parent) return std::nullopt;
  const Layer* container = lookup.find(*layer.parent);
  if (!container || container->kind != LayerKind::Guide) return std::nullopt;
  return guide_paths_at_frame(*container, frame);
}

// The span's elements moved by the armature at `pose`, as a new list.
void apply_pose(KeyframeFrame& shown, const ArmatureIn& armature,
                std::span<const JointAngle> pose) {
  const std::span<const Shared<Element>> current = shown.elements();
  std::vector<Shared<Element>> elements(current.begin(), current.end());
  pose_elements(armature, elements, pose);
  shown.frame.elements = std::move(elements);
  shown.own = nullptr;
}

bool poses_bones(const Layer& layer) {
  return layer.kind == LayerKind::Armature && layer.armature && !layer.armature->bones.empty();
}

Shared<Path> rectangle_path(float width, float height) {
  Path path;
  path.reserve(5, 4);
  path.move_to({0, 0});
  path.line_to({width, 0});
  path.line_to({width, height});
  path.line_to({0, height});
  path.close();
  return Shared<Path>::make(std::move(path));
}

// The layer's reference video frame, when the video is running at `frame`.
void emit_reference_video(const Layer& layer, std::uint32_t frame, float frame_rate,
                          const Affine& layer_transform, float opacity, DisplayList& list) {
  const VideoRef& video = *layer.video;
  if (frame < video.start || !(frame_rate > 0) || !std::isfinite(frame_rate)) return;
  const double t =
      static_cast<double>(frame - video.start) / static_cast<double>(frame_rate) + video.offset;
  if (!std::isfinite(t) || !(t < video.duration)) return;
  DisplayItem item;
  item.path = rectangle_path(static_cast<float>(video.width), static_cast<float>(video.height));
  item.transform = affine_mul(layer_transform, video.transform);
  item.color.multipliers = {1, 1, 1, opacity};
  item.layer_id = layer.id;
  item.element_id = video.id;
  item.guide = true;
  item.smoothing = true;
  list.items.push_back(std::move(item));
}

struct TimelineFacts {
  bool has_folder = false;
  bool has_parent = false;  // some layer sits in a folder, mask or guide
  bool has_rig_parent = false;
  bool has_depth = false;
};

TimelineFacts timeline_facts(const Timeline& timeline) {
  TimelineFacts facts;
  for (const Shared<Layer>& slot : timeline.layers) {
    const Layer& layer = *slot;
    facts.has_folder |= layer.kind == LayerKind::Folder;
    facts.has_parent |= layer.parent.has_value();
    facts.has_rig_parent |= layer.rig_parent.has_value();
    // NaN counts as a depth: it is not 0.
    facts.has_depth |=
        layer.depth != 0 ||
        std::ranges::any_of(layer.depth_keys, [](const DepthKey& k) { return k.depth != 0; });
  }
  return facts;
}

// The mask slots of the timeline's visible Mask layers, by layer id; the
// first layer of a repeated id keeps the slot.
class MaskTable {
 public:
  void add(std::uint64_t id, std::uint32_t slot) {
    for (const auto& [known, s] : slots_) {
      if (known == id) return;
    }
    slots_.emplace_back(id, slot);
  }
  std::optional<std::uint32_t> slot_of(std::uint64_t id) const {
    for (const auto& [known, s] : slots_) {
      if (known == id) return s;
    }
    return std::nullopt;
  }
  std::optional<std::uint32_t> slot_of_layer(const Layer& layer) const {
    if (slots_.empty()) return std::nullopt;
    return slot_of(layer.id);
  }
  bool empty() const { return slots_.empty(); }

 private:
  std::vector<std::pair<std::uint64_t, std::uint32_t>> slots_;
};

void walk_timeline(const Document& doc, const Timeline& timeline, std::uint32_t frame,
                   const DrawContext& context, DisplayList& list, const PlayerContext* player) {
  ItemBudget& budget = *context.budget;
  const std::vector<Shared<Layer>>& layers = timeline.layers;
  const float rate = doc.stage.fps;
  const TimelineFacts facts = timeline_facts(timeline);
  LayerLookup lookup(timeline);

  MaskTable masks;
  if (!context.mask_content) {
    for (const Shared<Layer>& slot : layers) {
      const Layer& layer = *slot;
      if (layer.kind != LayerKind::Mask || !layer.visible) continue;
      const std::uint32_t s = display_list_push_mask_slot(
          list, MaskSlot{context.mask_state, context.mask_index}, layer.mask_mode);
      masks.add(layer.id, s);
    }
  }

  std::vector<std::size_t> order;
  const bool reordered = context.depth == 0 && facts.has_depth;
  if (reordered) order = layer_draw_order(timeline, frame);

  std::vector<Affine> parents;
  if (facts.has_rig_parent) {
    const LayerElementsAtFrame elements_at =
        [](const Timeline& t, std::size_t index, std::uint32_t f,
           float r) -> std::optional<std::vector<Shared<Element>>> {
      const Layer& layer = *t.layers[index];
      LayerLookup own(t);
      const std::optional<GuidePolyline> guide = layer_guide(layer, own, f);
      std::optional<KeyframeFrame> shown =
          layer_frame_elements_with_springs(layer, f, guide ? &*guide : nullptr, r);
      if (!shown) return std::nullopt;
      return std::move(*shown).layer_frame().elements;
    };
    parents = layer_parent_transforms(timeline, frame, rate, elements_at);
  }

  const std::size_t n = layers.size();
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t index = reordered ? order[k] : n - 1 - k;
    // Every layer reached costs one, drawn or not.
    if (!item_budget_charge(budget, 1)) return;
    const Layer& layer = *layers[index];

    if (context.mask_content && layer.kind == LayerKind::Guide) continue;
    if (!layer.visible || layer.kind == LayerKind::Folder || layer.kind == LayerKind::Camera)
      continue;
    if (facts.has_folder && layer.parent && hidden_by_folder(layer, lookup)) continue;

    ElementDrawContext element_context;
    if (context.mask_content) {
      element_context.mask_state = context.mask_state;
      element_context.mask_index = context.mask_index;
      element_context.mask_content = 1;
      element_context.mask_slot = context.mask_slot;
    } else if (layer.kind == LayerKind::Mask) {
      element_context.mask_state = context.mask_state;
      element_context.mask_index = context.mask_index;
      element_context.mask_content = 1;
      // Every visible mask took a slot above.
      element_context.mask_slot = masks.slot_of_layer(layer).value_or(0);
    } else {
      std::optional<std::uint32_t> mask;
      if ((layer.kind == LayerKind::Normal || layer.kind == LayerKind::Armature) && layer.parent)
        mask = masks.empty() ? std::nullopt : masks.slot_of(*layer.parent);
      if (mask) {
        element_context.mask_state = 1;
        element_context.mask_index = *mask;
      } else {
        element_context.mask_state = context.mask_state;
        element_context.mask_index = context.mask_index;
      }
    }

    if (context.outline) {
      element_context.outline = context.outline;
      element_context.outline_color = context.outline_color;
    } else if (layer.outline && context.show_outlines) {
      element_context.outline = 1;
      element_context.outline_color = layer.color;
    }

    Affine layer_transform = context.transform;
    if (context.camera) {
      const std::optional<Affine> seen =
          layer_depth_transform(*context.camera, doc.stage, layer, frame);
      if (!seen) continue;  // too close to the camera's eye
      layer_transform = *seen;
    }
    if (!parents.empty()) layer_transform = affine_mul(layer_transform, parents[index]);

    const bool is_mask = layer.kind == LayerKind::Mask;
    const float opacity = layer_opacity(layer, lookup);
    if (context.depth == 0 && !is_mask && !context.mask_content && layer.video) {
      emit_reference_video(layer, frame, rate, layer_transform, opacity, list);
    }

    // Elements last: a layer the camera skips never pays for its tweens
    // and springs.
    const std::optional<GuidePolyline> guide =
        facts.has_parent ? layer_guide(layer, lookup, frame) : std::nullopt;
    const std::optional<KeyframeFrame> shown =
        layer_frame_elements_with_springs(layer, frame, guide ? &*guide : nullptr, rate);
    if (!shown) continue;

    std::span<const Shared<Element>> elements = shown->elements();
    std::vector<Shared<Element>> bound;
    if (doc.data && !doc.data->bindings.empty()) {
      bound = apply_bindings_to_elements(
          doc, std::vector<Shared<Element>>(elements.begin(), elements.end()), frame);
      elements = bound;
    }

    const bool guide_layer = layer.kind == LayerKind::Guide;
    const DrawContext* layer_context = &context;
    DrawContext grouped;
    if (!elements.empty() && element_context.mask_content == 0 && !guide_layer &&
        !context.guide_content && opacity < kOpaqueEnough) {
      DisplayGroup group;
      group.parent = context.group;
      group.mask_state = element_context.mask_state;
      group.mask_index = element_context.mask_index;
      group.opacity = opacity;
      grouped = context;
      grouped.group = static_cast<std::uint32_t>(list.groups.size());
      list.groups.push_back(std::move(group));
      layer_context = &grouped;
    }

    element_context.layer = &layer;
    element_context.layer_transform = layer_transform;
    element_context.frame = frame;
    element_context.start = shown->frame.start;
    element_context.guide = guide_layer || context.guide_content;
    for (const Shared<Element>& element : elements) {
      if (element) emit_element(doc, *layer_context, element_context, *element, list, player);
    }
  }
}

bool usable(const Polyline& line) {
  return line.points.size() >= 2 && std::ranges::all_of(line.points, [](Vec2 p) {
           return std::isfinite(p.x) && std::isfinite(p.y);
         });
}

bool near(Vec2 a, Vec2 b) {
  return vec2_length(a.x - b.x, a.y - b.y) <= kGuideJoinDistance;
}

}  // namespace

std::optional<CameraView> scene_camera_at_frame(const Document& doc, const Timeline& timeline,
                                                std::uint32_t frame) {
  if (timeline.layers.empty()) return std::nullopt;
  const Layer& top = *timeline.layers.front();
  if (top.kind != LayerKind::Camera || !top.visible) return std::nullopt;
  std::optional<CameraView> view = camera_at_frame(timeline, frame, doc.stage);
  if (view && camera_view_is_identity(*view, doc.stage)) return std::nullopt;
  return view;
}

namespace {

const Timeline& scene_timeline_or_empty(const Document& doc, std::size_t scene) {
  static const Timeline kEmpty;
  if (scene < doc.scenes.size() && doc.scenes[scene]) return doc.scenes[scene]->timeline;
  return kEmpty;
}

}  // namespace

DisplayList scene_display_list(const Document& doc, std::size_t scene, std::uint32_t frame) {
  const Timeline& timeline = scene_timeline_or_empty(doc, scene);
  DisplayList list;
  ItemBudget budget;
  const DrawContext context = draw_context_new(scene_camera_at_frame(doc, timeline, frame), budget);
  emit_timeline_display_items(doc, timeline, frame, context, list, nullptr);
  list.truncated = budget.exhausted;
  return list;
}

DisplayList preview_display_list(const Document& doc, std::size_t scene, std::uint32_t frame) {
  const Timeline& timeline = scene_timeline_or_empty(doc, scene);
  DisplayList list;
  ItemBudget budget;
  DrawContext context = draw_context_new(std::nullopt, budget);
  context.show_outlines = true;
  emit_timeline_display_items(doc, timeline, frame, context, list, nullptr);
  list.truncated = budget.exhausted;
  return list;
}

DisplayList test_movie_display_list(const Document& doc, const PlayerState& player) {
  const std::size_t scene =
      player.scene < doc.scenes.size() ? static_cast<std::size_t>(player.scene) : doc.scenes.size();
  const Timeline& timeline = scene_timeline_or_empty(doc, scene);
  DisplayList list;
  ItemBudget budget;
  const DrawContext context =
      draw_context_new(scene_camera_at_frame(doc, timeline, player.frame), budget);
  const PlayerContext root{{}, &player};
  emit_timeline_display_items(doc, timeline, player.frame, context, list, &root);
  list.truncated = budget.exhausted;
  return list;
}

void emit_timeline_display_items(const Document& doc, const Timeline& timeline, std::uint32_t frame,
                                 const DrawContext& context, DisplayList& list,
                                 const PlayerContext* player) {
  if (context.depth > kMaxTimelineNesting) return;
  if (context.budget && context.cache && context.cache->doc == &doc) {
    walk_timeline(doc, timeline, frame, context, list, player);
    return;
  }
  // A context made outside a walk: give it what the walk shares.
  ItemBudget own_budget;
  DisplayWalkCache cache(doc);
  DrawContext c = context;
  if (!c.budget) c.budget = &own_budget;
  c.cache = &cache;
  walk_timeline(doc, timeline, frame, c, list, player);
}

std::optional<KeyframeFrame> layer_frame_elements(const Layer& layer, std::uint32_t frame,
                                                  const GuidePolyline* guide) {
  std::optional<KeyframeFrame> shown = keyframe_elements_at_frame(layer, frame, guide);
  if (!shown || !poses_bones(layer)) return shown;
  const std::vector<JointAngle> pose =
      armature_pose_at(layer, frame).value_or(std::vector<JointAngle>{});
  apply_pose(*shown, *layer.armature, pose);
  return shown;
}

std::optional<KeyframeFrame> layer_frame_elements_with_springs(const Layer& layer,
                                                               std::uint32_t frame,
                                                               const GuidePolyline* guide,
                                                               float frame_rate) {
  if (!poses_bones(layer) || !armature_springs_active(*layer.armature))
    return layer_frame_elements(layer, frame, guide);
  std::optional<KeyframeFrame> shown = keyframe_elements_at_frame(layer, frame, guide);
  if (!shown) return shown;
  const std::vector<JointAngle> pose =
      armature_spring_pose(layer, frame, frame_rate).value_or(std::vector<JointAngle>{});
  apply_pose(*shown, *layer.armature, pose);
  return shown;
}

std::optional<GuidePolyline> guide_paths_at_frame(const Layer& guide, std::uint32_t frame) {
  const std::optional<KeyframeFrame> shown = layer_frame_elements(guide, frame, nullptr);
  if (!shown) return std::nullopt;

  std::vector<Polyline> lines;
  for (const Shared<Element>& element : shown->elements()) {
    if (!element) continue;
    const auto* shape = std::get_if<Shape>(&element->kind);
    if (!shape || !shape->path) continue;
    std::vector<Polyline> flat = path_flatten(*shape->path, element->transform, kGuideTolerance);
    for (Polyline& line : flat)
      lines.push_back(std::move(line));
  }

  const auto start = std::ranges::find_if(lines, usable);
  if (start == lines.end()) return std::nullopt;
  std::vector<Vec2> chain = std::move(start->points);
  if (start->closed) {
    const Vec2 first = chain.front();
    chain.push_back(first);
    return polyline_with_lengths(chain);
  }

  std::vector<std::vector<Vec2>> pool;
  for (auto it = start + 1; it != lines.end() && pool.size() < kMaxGuidePool; ++it) {
    if (!it->closed && usable(*it)) pool.push_back(std::move(it->points));
  }

  // Each round takes the first piece touching either end of the chain; a
  // piece is put in the direction that continues the chain.
  for (;;) {
    bool taken = false;
    for (std::size_t i = 0; i < pool.size() && !taken; ++i) {
      std::vector<Vec2>& piece = pool[i];
      if (near(piece.front(), chain.back())) {
        chain.insert(chain.end(), piece.begin() + 1, piece.end());
      } else if (near(piece.back(), chain.back())) {
        chain.insert(chain.end(), piece.rbegin() + 1, piece.rend());
      } else if (near(piece.back(), chain.front())) {
        chain.insert(chain.begin(), piece.begin(), piece.end() - 1);
      } else if (near(piece.front(), chain.front())) {
        chain.insert(chain.begin(), piece.rbegin(), piece.rend() - 1);
      } else {
        continue;
      }
      if (i + 1 != pool.size()) piece = std::move(pool.back());
      pool.pop_back();
      taken = true;
    }
    if (!taken) break;
  }
  return polyline_with_lengths(chain);
}

}  // namespace kestrova
