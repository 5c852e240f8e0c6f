#include "engine/commands/cmds_scene.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <utility>

#include "base/text_clean.hpp"
#include "base/utf8.hpp"
#include "doc/armature.hpp"
#include "doc/document.hpp"
#include "engine/commands/cmds_layer.hpp"
#include "engine/session/command_context.hpp"
#include "engine/session/edit_context.hpp"
#include "engine/session/edit_stack.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/frame_queries.hpp"
#include "engine/session/params.hpp"
#include "engine/session/session_access.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kMaxSceneName = 256;

using IdMap = std::unordered_map<std::uint64_t, std::uint64_t>;

std::unexpected<CommandError> fail(CommandError error) {
  return std::unexpected(std::move(error));
}

CommandError too_many_scenes() {
  return CommandError::failed("a movie can have at most " + std::to_string(kMaxScenes) + " scenes");
}

CommandError out_of_ids() {
  return CommandError::failed(std::string(kOutOfIdsMessage));
}

bool scene_named(const Document& doc, std::string_view name) {
  return std::ranges::any_of(doc.scenes, [&](const Shared<Scene>& s) { return s->name == name; });
}

std::string default_scene_name(const Document& doc) {
  for (std::size_t n = 1;; ++n) {
    std::string name = "Scene " + std::to_string(n);
    if (!scene_named(doc, name)) return name;
  }
}

std::string copy_name(const Document& doc, const std::string& source) {
  const std::string base = source + " copy";
  if (!scene_named(doc, base)) return base;
  for (std::size_t n = 2;; ++n) {
    std::string name = base + " " + std::to_string(n);
    if (!scene_named(doc, name)) return name;
  }
}

void remap(std::uint64_t& id, const IdMap& map) {
  if (const auto it = map.find(id); it != map.end()) id = it->second;
}

// The armature follows its elements to their new ids.
void remap_armature(Layer& layer, const IdMap& elements) {
  if (!layer.armature) return;
  ArmatureIn& armature = layer.armature.make_mut();
  for (Bone& bone : armature.bones) {
    remap(bone.parent, elements);
    remap(bone.child, elements);
    if (bone.shape) remap(*bone.shape, elements);
  }
  for (Skin& skin : armature.skins)
    remap(skin.shape, elements);
}

CommandExpected<void> copy_keyframes(Document& doc, Layer& layer, IdMap& elements) {
  for (Shared<Keyframe>& slot : layer.keyframes) {
    Keyframe keyframe = *slot;
    for (Shared<Element>& element_slot : keyframe.elements) {
      Element element = *element_slot;
      auto [it, fresh] = elements.try_emplace(element.id, 0);
      if (fresh) {
        const std::optional<std::uint64_t> id = take_next_id(doc);
        if (!id) return fail(out_of_ids());
        it->second = *id;
      }
      element.id = it->second;
      element_slot = make_shared_record<Element>(std::move(element));
    }
    if (keyframe.motion) remap(keyframe.motion->target, elements);
    slot = make_shared_record<Keyframe>(std::move(keyframe));
  }
  return {};
}

CommandExpected<Scene> duplicate_scene(Document& doc, const Scene& source) {
  IdMap layers;
  for (const Shared<Layer>& layer : source.timeline.layers) {
    const std::optional<std::uint64_t> id = take_next_id(doc);
    if (!id) return fail(out_of_ids());
    layers.emplace(layer->id, *id);
  }
  Scene copy;
  copy.name = copy_name(doc, source.name);
  copy.guides = source.guides;
  for (const Shared<Layer>& original : source.timeline.layers) {
    Layer layer = *original;
    layer.id = layers.at(original->id);
    const auto relink = [&](std::optional<std::uint64_t>& link) {
      if (!link) return;
      const auto it = layers.find(*link);
      link = it == layers.end() ? std::nullopt : std::optional(it->second);
    };
    relink(layer.parent);
    relink(layer.rig_parent);
    IdMap elements;
    if (auto copied = copy_keyframes(doc, layer, elements); !copied)
      return fail(std::move(copied.error()));
    remap_armature(layer, elements);
    copy.timeline.layers.push_back(make_shared_record<Layer>(std::move(layer)));
  }
  return copy;
}

void insert_scene(Engine& engine, std::size_t at, Scene scene) {
  std::vector<Shared<Scene>>& scenes = engine.document.scenes;
  at = std::min(at, scenes.size());
  scenes.insert(scenes.begin() + static_cast<std::ptrdiff_t>(at),
                make_shared_record<Scene>(std::move(scene)));
  go_to_scene(engine, at);
}

CommandExpected<CommandOutcome> move_scene(Engine& engine, const Json& params, int delta) {
  auto index = param_scene_index(engine, params);
  if (!index) return fail(std::move(index.error()));
  const std::size_t i = *index;
  const std::int64_t j = static_cast<std::int64_t>(i) + delta;
  Json out = Json::object();
  out["scene"] = i;
  std::vector<Shared<Scene>>& scenes = engine.document.scenes;
  if (j < 0 || j >= static_cast<std::int64_t>(scenes.size())) return out;
  const auto other = static_cast<std::size_t>(j);
  std::swap(scenes[i], scenes[other]);
  if (engine.scene == i) {
    engine.scene = other;
  } else if (engine.scene == other) {
    engine.scene = i;
  }
  out["scene"] = other;
  return out;
}

Json step_scene(Engine& engine, int delta) {
  const std::int64_t last = static_cast<std::int64_t>(engine.document.scenes.size()) - 1;
  const std::int64_t target = std::clamp<std::int64_t>(
      static_cast<std::int64_t>(engine.scene) + delta, 0, std::max<std::int64_t>(last, 0));
  if (static_cast<std::uint64_t>(target) != engine.scene)
    go_to_scene(engine, static_cast<std::size_t>(target));
  return scene_info_json(engine);
}

}  // namespace

CommandExpected<std::size_t> param_scene_index(const Engine& engine, const Json& params) {
  auto index = param_index(params, "scene");
  if (!index) return fail(std::move(index.error()));
  if (!*index) return static_cast<std::size_t>(engine.scene);
  const std::size_t count = engine.document.scenes.size();
  if (**index >= count)
    return fail(CommandError::bad_param("there is no scene " + std::to_string(**index + 1) +
                                        " (the movie has " + std::to_string(count) + ")"));
  return static_cast<std::size_t>(**index);
}

void go_to_scene(Engine& engine, std::size_t index) {
  for (std::size_t guard = 0; guard < kMaxEditDepth && exit_edit_level(engine); ++guard) {
  }
  const std::size_t count = engine.document.scenes.size();
  engine.scene = count == 0 ? 0 : std::min(index, count - 1);
  engine.frame = 0;
  const Timeline& timeline = *edited_timeline(engine).timeline;
  engine.layer = timeline.layers.empty() ? 0 : timeline.layers.front()->id;
  selection_clear(engine.selection);
}

Json scene_info_json(const Engine& engine) {
  Json out = Json::object();
  out["scene"] = engine.scene;
  const auto& scenes = engine.document.scenes;
  out["name"] = engine.scene < scenes.size() ? scenes[engine.scene]->name : std::string();
  out["scenes"] = scenes.size();
  out["frames"] = timeline_length(engine);
  return out;
}

CommandExpected<CommandOutcome> cmd_scene_new(CommandContext& run) {
  Engine& engine = run.engine;
  Document& doc = engine.document;
  if (doc.scenes.size() >= kMaxScenes) return fail(too_many_scenes());
  auto given = param_string(run.params, "name");
  if (!given) return fail(std::move(given.error()));
  Scene scene;
  if (*given && !trim_unicode_space(**given).empty()) {
    scene.name = std::string(utf8_truncate(**given, kMaxSceneName));
  } else {
    scene.name = default_scene_name(doc);
  }
  const std::optional<std::uint64_t> id = take_next_id(doc);
  if (!id) return fail(out_of_ids());
  scene.timeline.layers.push_back(make_shared_record<Layer>(engine_layer_new(*id, "Layer 1")));
  insert_scene(engine, static_cast<std::size_t>(engine.scene) + 1, std::move(scene));
  return scene_info_json(engine);
}

CommandExpected<CommandOutcome> cmd_scene_duplicate(CommandContext& run) {
  Engine& engine = run.engine;
  if (engine.document.scenes.size() >= kMaxScenes) return fail(too_many_scenes());
  auto index = param_scene_index(engine, run.params);
  if (!index) return fail(std::move(index.error()));
  const Shared<Scene> source = engine.document.scenes[*index];
  auto copy = duplicate_scene(engine.document, *source);
  if (!copy) return fail(std::move(copy.error()));
  insert_scene(engine, *index + 1, std::move(*copy));
  return scene_info_json(engine);
}

CommandExpected<CommandOutcome> cmd_scene_rename(CommandContext& run) {
  auto name = require_string(run.params, "name");
  if (!name) return fail(std::move(name.error()));
  const std::string_view cut = utf8_truncate(*name, kMaxSceneName);
  if (trim_unicode_space(cut).empty())
    return fail(CommandError::bad_param("a scene name must not be empty"));
  auto index = param_scene_index(run.engine, run.params);
  if (!index) return fail(std::move(index.error()));
  scene_make_mut(run.engine.document.scenes[*index]).name = std::string(cut);
  Json out = Json::object();
  out["scene"] = *index;
  out["name"] = cut;
  return out;
}

CommandExpected<CommandOutcome> cmd_scene_delete(CommandContext& run) {
  Engine& engine = run.engine;
  std::vector<Shared<Scene>>& scenes = engine.document.scenes;
  if (scenes.size() <= 1) return fail(CommandError::failed("a movie needs at least one scene"));
  auto index = param_scene_index(engine, run.params);
  if (!index) return fail(std::move(index.error()));
  const std::size_t removed = *index;
  scenes.erase(scenes.begin() + static_cast<std::ptrdiff_t>(removed));
  if (removed < engine.scene) {
    --engine.scene;
  } else if (removed == engine.scene) {
    go_to_scene(engine, std::min(removed, scenes.size() - 1));
  }
  return scene_info_json(engine);
}

CommandExpected<CommandOutcome> cmd_scene_move_up(CommandContext& run) {
  return move_scene(run.engine, run.params, -1);
}

CommandExpected<CommandOutcome> cmd_scene_move_down(CommandContext& run) {
  return move_scene(run.engine, run.params, 1);
}

CommandExpected<CommandOutcome> cmd_scene_select(CommandContext& run) {
  if (!run.params.is_object() || !run.params.contains("scene"))
    return fail(CommandError::bad_param("pass {\"scene\": index}"));
  auto index = param_scene_index(run.engine, run.params);
  if (!index) return fail(std::move(index.error()));
  if (*index != run.engine.scene) go_to_scene(run.engine, *index);
  return scene_info_json(run.engine);
}

CommandExpected<CommandOutcome> cmd_scene_prev(CommandContext& run) {
  return step_scene(run.engine, -1);
}

CommandExpected<CommandOutcome> cmd_scene_next(CommandContext& run) {
  return step_scene(run.engine, 1);
}

}  // namespace kestrova
