#include "engine/session/stage_view.hpp"

#include <algorithm>
#include <cmath>

#include "doc/timeline_query.hpp"
#include "engine/session/edit_context.hpp"
#include "engine/session/edit_stack.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/sip_hash.hpp"

namespace kestrova {
namespace {

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// The movie frame at which the current scene starts; the index is held to
// the last scene.
std::uint32_t scene_start(const Engine& engine) {
  const Document& document = engine.document;
  if (document.scenes.empty()) return 0;
  const std::size_t scene =
      static_cast<std::size_t>(std::min<std::uint64_t>(engine.scene, document.scenes.size() - 1));
  return scene_start_frame(document, scene);
}

struct ViewParams {
  bool uniform = false;
  Affine content;
  bool hit_shown = false;
  std::uint32_t hit_frame = 0;
  float hit_opacity = 0;
};

// Only a level shown at an upright, uniform scale can sit in its dimmed
// surroundings; any other opens upright at its own origin, alone.
ViewParams view_params(const Engine& engine) {
  ViewParams params;
  const EditStep& top = engine.edit_path.back();
  const auto& [a, b, c, d, tx, ty] = top.transform.m;
  const bool placed = std::all_of(engine.edit_path.begin(), engine.edit_path.end(),
                                  [](const EditStep& s) { return s.placement.has_value(); });
  params.uniform = std::abs(b) < 0.00001f && a > 0.0001f && std::abs(c) < 0.00001f &&
                   std::abs(a - d) <= std::max(a, 1.0f) * 0.0001f && placed;
  const float s = params.uniform ? a : 1.0f;
  params.content = Affine{{s, 0, 0, s, tx, ty}};

  const HitAreaView& hit = engine.hit_area;
  if (!hit.on || top.kind != EditKind::SymbolStep || !(hit.opacity > 0)) return params;
  const Symbol* symbol = find_symbol(engine.document, top.symbol);
  if (!symbol || symbol->kind != SymbolKind::Button) return params;
  // A button without a Hit frame is hit where its Up frame draws.
  params.hit_frame = timeline_frame_count(symbol->timeline) >= 4 ? 3 : 0;
  params.hit_shown = engine.frame != params.hit_frame;
  params.hit_opacity = std::min(hit.opacity, 1.0f);
  return params;
}

std::uint64_t view_key(const Engine& engine, const ViewParams& params) {
  HashInput h;
  h.bytes.reserve(32 + engine.edit_path.size() * 72 + 32);
  h.u64(engine.state).u64(engine.scene).u32(engine.frame);
  for (const EditStep& step : engine.edit_path) {
    h.u64(static_cast<std::uint64_t>(step.kind));
    if (step.kind == EditKind::SymbolStep) h.u64(step.symbol);
    h.u64(step.placement ? 1 : 0);
    if (step.placement) h.u64(step.placement->first).u64(step.placement->second);
    h.u32(step.outer_frame);
    h.u64(6);
    for (float v : step.transform.m)
      h.f32(v);
  }
  if (!params.hit_shown) {
    h.u64(0);
  } else {
    const Rgba& color = engine.hit_area.color;
    h.u64(1).u64(5).f32(color.r).f32(color.g).f32(color.b).f32(color.a).f32(params.hit_opacity);
  }
  return h.sip13() | kTopBit;
}

// The layers of a level with the opened element taken off its layer.
std::vector<Shared<Layer>> without_element(const std::vector<Shared<Layer>>& layers,
                                           const SelectionPair& placement) {
  std::vector<Shared<Layer>> out = layers;
  for (Shared<Layer>& slot : out) {
    if (slot->id != placement.first) continue;
    Layer& layer = layer_make_mut(slot);
    for (Shared<Keyframe>& keyframe_slot : layer.keyframes) {
      const auto holds = [&](const Shared<Element>& e) { return e->id == placement.second; };
      if (std::none_of(keyframe_slot->elements.begin(), keyframe_slot->elements.end(), holds))
        continue;
      std::erase_if(keyframe_make_mut(keyframe_slot).elements, holds);
    }
  }
  return out;
}

std::vector<std::uint64_t> mask_ids_of(const std::vector<Shared<Layer>>& layers) {
  std::vector<std::uint64_t> ids;
  for (const Shared<Layer>& layer : layers)
    if (layer->kind == LayerKind::Mask) ids.push_back(layer->id);
  return ids;
}

// The document as it is, nothing dimmed: what a document whose ids have
// run out shows, since the in-place view needs fresh ids for its wrappers.
std::shared_ptr<const StageDocument> plain_view(const Engine& engine, std::uint64_t key) {
  StageDocument out;
  out.document = clone_document(engine.document);
  out.key = key;
  out.start_frame = scene_start(engine);
  return std::make_shared<const StageDocument>(std::move(out));
}

std::shared_ptr<const StageDocument> build_composite(const Engine& engine, const ViewParams& params,
                                                     std::uint64_t key) {
  const std::vector<EditStep>& path = engine.edit_path;
  const std::vector<Shared<Layer>>& edited = edited_timeline(engine).timeline->layers;
  StageDocument out;
  out.document = clone_document(engine.document);
  Document& copy = out.document;
  std::vector<Shared<Layer>> composite;  // the first in front

  if (params.hit_shown) {
    const Rgba& color = engine.hit_area.color;
    AdvancedEffect silhouette;
    silhouette.multipliers = {0, 0, 0, params.hit_opacity};
    silhouette.offsets = {color.r, color.g, color.b, 0};
    CommandExpected<Layer> hit =
        wrap_layers_as_instance(copy, hit_area_layers(edited, mask_ids_of(edited)), params.content,
                                params.hit_frame, silhouette);
    if (!hit) return plain_view(engine, key);
    composite.push_back(make_shared_record<Layer>(std::move(*hit)));
  }

  auto view = std::make_shared<InPlaceView>();
  view->content_layers = edited;
  view->content_transform = params.content;
  view->frame = engine.frame;
  CommandExpected<Layer> content =
      wrap_layers_as_instance(copy, edited, params.content, engine.frame, NoColorEffect{});
  if (!content) return plain_view(engine, key);
  composite.push_back(make_shared_record<Layer>(std::move(*content)));
  view->content_layer_id = composite.back()->id;

  if (params.uniform) {
    for (std::size_t i = path.size(); i-- > 0;) {
      const std::vector<EditStep> above(path.begin(),
                                        path.begin() + static_cast<std::ptrdiff_t>(i));
      const EditedTimeline holder = edited_timeline(engine.document, engine.scene, above);
      // A stale path closes at the next repair; until then its broken levels
      // show no context.
      if (holder.resolved != i) continue;
      const EditStep& step = path[i];
      std::vector<Shared<Layer>> layers = without_element(holder.timeline->layers, *step.placement);
      const Affine transform = i == 0 ? Affine::identity() : path[i - 1].transform;
      CommandExpected<Layer> context = wrap_layers_as_instance(
          copy, layers, transform, step.outer_frame, AlphaEffect{kInPlaceContextAlpha});
      if (!context) return plain_view(engine, key);
      composite.push_back(make_shared_record<Layer>(std::move(*context)));
      if (!view->context) {
        view->context = InPlaceContext{std::move(layers), composite.back()->id, transform,
                                       step.outer_frame, kInPlaceContextAlpha};
      }
    }
  }

  scene_timeline_mut(copy, static_cast<std::size_t>(engine.scene)).layers = std::move(composite);
  out.key = key;
  out.in_place = std::move(view);
  out.start_frame = scene_start(engine);
  return std::make_shared<const StageDocument>(std::move(out));
}

}  // namespace

std::vector<Shared<Layer>> hit_area_layers(const std::vector<Shared<Layer>>& layers,
                                           const std::vector<std::uint64_t>& mask_ids) {
  const auto is_mask = [&](std::uint64_t id) {
    return std::find(mask_ids.begin(), mask_ids.end(), id) != mask_ids.end();
  };
  std::vector<Shared<Layer>> out;
  out.reserve(layers.size());
  for (const Shared<Layer>& layer : layers) {
    if (is_mask(layer->id)) continue;
    Shared<Layer> slot = layer;
    if (layer->parent && is_mask(*layer->parent)) layer_make_mut(slot).parent.reset();
    if (layer->kind == LayerKind::Guide && layer->visible) layer_make_mut(slot).visible = false;
    out.push_back(std::move(slot));
  }
  return out;
}

std::uint64_t stage_view_key(const Engine& engine) {
  if (engine.edit_path.empty()) return view_key(engine, ViewParams{});
  return view_key(engine, view_params(engine));
}

std::shared_ptr<const StageDocument> stage_view_document(const Engine& engine) {
  if (engine.edit_path.empty()) {
    StageDocument out;
    out.document = clone_document(engine.document);
    out.key = engine.state;
    std::uint32_t start = scene_start(engine);
    if (!engine.document.scenes.empty()) {
      const Shared<Scene>& scene = engine.document.scenes[static_cast<std::size_t>(
          std::min<std::uint64_t>(engine.scene, engine.document.scenes.size() - 1))];
      if (!scene->timeline.layers.empty()) {
        const std::uint32_t last = timeline_frame_count(scene->timeline) - 1;
        const std::uint32_t frame = std::min(engine.frame, last);
        start = frame > UINT32_MAX - start ? UINT32_MAX : start + frame;
      }
    }
    out.start_frame = start;
    return std::make_shared<const StageDocument>(std::move(out));
  }

  const ViewParams params = view_params(engine);
  const std::uint64_t key = view_key(engine, params);
  if (engine.stage_view_cache && engine.stage_view_cache->key == key)
    return engine.stage_view_cache->document;
  std::shared_ptr<const StageDocument> built = build_composite(engine, params, key);
  engine.stage_view_cache = std::make_shared<const StageViewCache>(StageViewCache{key, built});
  return built;
}

void clear_stage_view_cache(const Engine& engine) {
  engine.stage_view_cache.reset();
}

}  // namespace kestrova
