// Copy, Cut and Paste Frames.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <utility>
#include <variant>

#include "base/saturate.hpp"
#include "doc/document.hpp"
#include "doc/keyframe_insert.hpp"
#include "doc/layer_order.hpp"
#include "doc/sound.hpp"
#include "doc/timeline_query.hpp"
#include "engine/commands/cmds_layer.hpp"
#include "engine/commands/cmds_timeline.hpp"
#include "engine/commands/cmds_timeline_clipboard.hpp"
#include "engine/session/command_context.hpp"
#include "engine/session/edit_context.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/frame_queries.hpp"
#include "engine/session/session_access.hpp"

namespace kestrova {
namespace {

using IdMap = std::unordered_map<std::uint64_t, std::uint64_t>;

std::unexpected<CommandError> fail(CommandError error) {
  return std::unexpected(std::move(error));
}

// The layer's keyframes in [from, end), cut at both ends from a private copy.
ClipLayer clip_layer(const Layer& source, std::uint32_t from, std::uint32_t end) {
  ClipLayer out;
  out.name = source.name;
  if (source.keyframes.empty() || span_end(*source.keyframes.back()) <= from) return out;
  Layer copy = source;
  const std::uint32_t stretch_end = std::min(span_end(*copy.keyframes.back()), end);
  if (keyframe_at(copy, from)) insert_keyframe_at(copy, from, true);
  if (end < span_end(*copy.keyframes.back()) && keyframe_at(copy, stretch_end))
    insert_keyframe_at(copy, stretch_end, true);
  for (const Shared<Keyframe>& keyframe : copy.keyframes) {
    if (keyframe->start < from || keyframe->start >= stretch_end) continue;
    Keyframe piece = *keyframe;
    piece.start -= from;
    piece.duration = std::min(piece.duration, stretch_end - keyframe->start);
    out.keyframes.push_back(make_shared_record<Keyframe>(std::move(piece)));
  }
  return out;
}

CommandExpected<FrameClipboard> copy_frames_core(const Engine& engine, const Json& params) {
  auto address = param_layer_and_frame(engine, params);
  if (!address) return fail(std::move(address.error()));
  auto count = param_frame_count(params);
  if (!count) return fail(std::move(count.error()));
  auto ids = chosen_layer_ids(engine, params);
  if (!ids) return fail(std::move(ids.error()));
  const Timeline& timeline = *edited_timeline(engine).timeline;
  std::ranges::sort(*ids, {}, [&](std::uint64_t id) { return layer_index_of(timeline, id); });
  const std::uint32_t from = address->frame;
  const std::uint32_t end = saturating_add(from, *count);

  FrameClipboard clip;
  clip.count = *count;
  std::vector<Shared<Element>> elements;
  std::vector<std::uint64_t> sounds;
  for (std::uint64_t id : *ids) {
    const Layer* layer = find_layer(timeline, id);
    if (!layer) return fail(no_layer_with_id(id));
    clip.layers.push_back(clip_layer(*layer, from, end));
    for (const Shared<Keyframe>& keyframe : clip.layers.back().keyframes) {
      elements.insert(elements.end(), keyframe->elements.begin(), keyframe->elements.end());
      if (keyframe->sound) sounds.push_back(keyframe->sound->sound);
    }
  }
  const bool any =
      std::ranges::any_of(clip.layers, [](const ClipLayer& l) { return !l.keyframes.empty(); });
  if (!any) return fail(CommandError::failed("no frames there to copy"));
  clip.library = clip_library_of_frames(engine, elements, sounds);
  return clip;
}

Json copied_answer(std::string_view key, const FrameClipboard& clip) {
  Json out = Json::object();
  out[key] = clip.count;
  out["layers"] = clip.layers.size();
  return out;
}

bool is_camera(const Element& element) {
  return std::holds_alternative<Camera>(element.kind);
}

bool maps_empty(const LibraryIdMaps& maps) {
  return maps.symbols.empty() && maps.bitmaps.empty() && maps.sounds.empty();
}

CommandExpected<std::uint64_t> fresh_id(Document& doc, IdMap& ids, std::uint64_t old) {
  const auto it = ids.find(old);
  if (it != ids.end()) return it->second;
  const std::optional<std::uint64_t> id = take_next_id(doc);
  if (!id) return fail(CommandError::failed(std::string(kOutOfIdsMessage)));
  ids.emplace(old, *id);
  return *id;
}

CommandExpected<std::vector<Shared<Keyframe>>> pasted_keyframes(Document& doc,
                                                                const ClipLayer& source,
                                                                std::uint32_t frame,
                                                                const LibraryIdMaps& maps,
                                                                IdMap& ids) {
  std::vector<Shared<Keyframe>> out;
  for (const Shared<Keyframe>& original : source.keyframes) {
    Keyframe keyframe = *original;
    keyframe.start += frame;
    for (Shared<Element>& slot : keyframe.elements) {
      Element& element = element_make_mut(slot);
      if (!maps_empty(maps)) remap_element_refs(maps, element);
      auto id = fresh_id(doc, ids, element.id);
      if (!id) return fail(std::move(id.error()));
      element.id = *id;
    }
    if (keyframe.sound) {
      const auto it = maps.sounds.find(keyframe.sound->sound);
      if (it != maps.sounds.end()) keyframe.sound->sound = it->second;
    }
    if (keyframe.motion) {
      auto target = fresh_id(doc, ids, keyframe.motion->target);
      if (!target) return fail(std::move(target.error()));
      keyframe.motion->target = *target;
    }
    out.push_back(make_shared_record<Keyframe>(std::move(keyframe)));
  }
  return out;
}

std::optional<CommandError> camera_rule(const Layer& target,
                                        const std::vector<Shared<Keyframe>>& keyframes) {
  const bool camera_layer = target.kind == LayerKind::Camera;
  for (const Shared<Keyframe>& keyframe : keyframes) {
    for (const Shared<Element>& element : keyframe->elements) {
      if (camera_layer && !is_camera(*element))
        return CommandError::failed(
            "the camera layer holds only the camera; put artwork on another layer");
      if (!camera_layer && is_camera(*element))
        return CommandError::failed("camera keyframes belong on the camera layer");
    }
  }
  return std::nullopt;
}

// A layer below the others for a clip layer that has no row to land on.
CommandExpected<void> append_layer(Engine& engine, const ClipLayer& source) {
  auto open = edited_timeline_mut(engine);
  if (!open) return fail(std::move(open.error()));
  if ((**open).layers.size() >= kMaxTimelineLayers) return fail(too_many_layers());
  const std::optional<std::uint64_t> id = take_next_id(engine.document);
  if (!id) return fail(CommandError::failed(std::string(kOutOfIdsMessage)));
  Layer layer = engine_layer_new(*id, source.name);
  if (!source.keyframes.empty()) layer.keyframes.clear();
  auto again = edited_timeline_mut(engine);
  if (!again) return fail(std::move(again.error()));
  (**again).layers.push_back(make_shared_record<Layer>(std::move(layer)));
  return {};
}

CommandExpected<void> paste_into(Layer& layer, std::vector<Shared<Keyframe>> keyframes,
                                 std::uint32_t frame, std::uint32_t count) {
  if (auto refused = camera_rule(layer, keyframes)) return fail(std::move(*refused));
  if (keyframe_slot_at(layer, frame)) insert_keyframe_at(layer, frame, true);
  for (Shared<Keyframe>& keyframe : layer.keyframes) {
    if (keyframe->start < frame) continue;
    keyframe_make_mut(keyframe).start = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{keyframe->start} + count, kMaxKeyframeFrame));
  }
  for (Shared<Keyframe>& keyframe : keyframes)
    layer.keyframes.push_back(std::move(keyframe));
  fix_layer_keyframes(layer);
  return {};
}

}  // namespace

CommandExpected<CommandOutcome> cmd_timeline_copy_frames(CommandContext& run) {
  auto clip = copy_frames_core(run.engine, run.params);
  if (!clip) return fail(std::move(clip.error()));
  Json out = copied_answer("copied", *clip);
  set_frame_clipboard(std::make_shared<const FrameClipboard>(std::move(*clip)));
  return out;
}

CommandExpected<CommandOutcome> cmd_timeline_cut_frames(CommandContext& run) {
  auto clip = copy_frames_core(run.engine, run.params);
  if (!clip) return fail(std::move(clip.error()));
  // Frames go from the layers that were copied, never from others.
  Json removal = run.params.is_object() ? run.params : Json::object();
  removal.erase("all_layers");
  CommandContext remove{run.engine, removal};
  if (auto removed = cmd_timeline_remove_frame(remove); !removed)
    return fail(std::move(removed.error()));
  Json out = copied_answer("cut", *clip);
  set_frame_clipboard(std::make_shared<const FrameClipboard>(std::move(*clip)));
  return out;
}

CommandExpected<CommandOutcome> cmd_timeline_paste_frames(CommandContext& run) {
  Engine& engine = run.engine;
  const std::shared_ptr<const FrameClipboard> clip = frame_clipboard();
  const bool any = clip && std::ranges::any_of(clip->layers, [](const ClipLayer& l) {
                     return !l.keyframes.empty();
                   });
  if (!any) return fail(CommandError::failed("no frames have been copied"));
  auto address = param_layer_and_frame(engine, run.params);
  if (!address) return fail(std::move(address.error()));
  const std::uint32_t frame = address->frame;
  const std::uint32_t count = clip->count;
  if (std::uint64_t{frame} + count > kMaxKeyframeFrame ||
      std::uint64_t{timeline_length(engine)} + count > kMaxKeyframeFrame)
    return fail(CommandError::failed("the timeline would grow past its maximum length"));
  const std::uint64_t target = address->layer.value_or(engine.layer);
  const std::optional<std::size_t> top = layer_index_of(*edited_timeline(engine).timeline, target);
  if (!top) return fail(no_layer_with_id(target));

  auto maps = import_clip_library(engine, clip->library);
  if (!maps) return fail(std::move(maps.error()));
  IdMap ids;
  Json pasted = Json::array();
  for (std::size_t i = 0; i < clip->layers.size(); ++i) {
    const ClipLayer& source = clip->layers[i];
    const std::size_t row = *top + i;
    if (row >= edited_timeline(engine).timeline->layers.size()) {
      if (auto added = append_layer(engine, source); !added) return fail(std::move(added.error()));
    }
    auto keyframes = pasted_keyframes(engine.document, source, frame, *maps, ids);
    if (!keyframes) return fail(std::move(keyframes.error()));
    auto open = edited_timeline_mut(engine);
    if (!open) return fail(std::move(open.error()));
    Layer& layer = layer_make_mut((**open).layers[row]);
    if (auto done = paste_into(layer, std::move(*keyframes), frame, count); !done)
      return fail(std::move(done.error()));
    pasted.push_back(layer.id);
  }
  selection_clear(engine.selection);
  Json out = Json::object();
  out["pasted"] = count;
  out["layers"] = std::move(pasted);
  return out;
}

}  // namespace kestrova
