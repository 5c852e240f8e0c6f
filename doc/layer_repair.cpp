#include "doc/layer_repair.hpp"

#include <algorithm>
#include <optional>
#include <utility>
#include <variant>

#include "doc/action_checks.hpp"
#include "doc/document.hpp"
#include "doc/equality.hpp"
#include "doc/equality_guard.hpp"
#include "doc/record_limits.hpp"
#include "doc/timeline_query.hpp"
#include "doc/warp_ops.hpp"

namespace kestrova {

namespace {

void raise(std::uint64_t& largest, std::uint64_t id) {
  largest = std::max(largest, id);
}

const Group* group_of(const Shared<Element>& element) {
  return element ? std::get_if<Group>(&element->kind) : nullptr;
}

// ---- Scripts

bool handlers_need_repair(const Shared<Element>& element) {
  if (!element) return false;
  const auto* instance = std::get_if<SymbolInstance>(&element->kind);
  return instance && event_handlers_need_repair(instance->events);
}

bool keyframe_scripts_need_repair(const Shared<Keyframe>& keyframe) {
  if (!keyframe) return false;
  if (keyframe->script && frame_script_needs_repair(*keyframe->script)) return true;
  return std::any_of(keyframe->elements.begin(), keyframe->elements.end(), handlers_need_repair);
}

// ---- Warps

bool element_warp_needs_repair(const Shared<Element>& element) {
  return element && warp_needs_repair(*element);
}

bool keyframe_warps_need_repair(const Shared<Keyframe>& keyframe) {
  return keyframe && std::any_of(keyframe->elements.begin(), keyframe->elements.end(),
                                 element_warp_needs_repair);
}

// ---- Groups

bool kind_allowed_in_group(LayerKind kind) {
  return kind == LayerKind::Normal || kind == LayerKind::Guide || kind == LayerKind::Mask;
}

// One keyframe at frame 0, one frame long, neither tweened nor in motion.
bool keyframes_static(const Layer& layer) {
  if (layer.keyframes.size() != 1 || !layer.keyframes[0]) return false;
  const Keyframe& only = *layer.keyframes[0];
  return only.start == 0 && only.duration == 1 && !only.tween && !only.motion;
}

bool group_layer_canonical(const Layer& layer) {
  return kind_allowed_in_group(layer.kind) && keyframes_static(layer);
}

// Whether `repair_layer_parents` would change anything. Parent links and
// cameras are rare inside groups, so the probe copy is seldom made.
bool parents_need_repair(const Timeline& timeline) {
  const bool linked =
      std::any_of(timeline.layers.begin(), timeline.layers.end(), [](const Shared<Layer>& layer) {
        return layer && (layer->parent || layer->rig_parent || layer->kind == LayerKind::Camera);
      });
  if (!linked) return false;
  Timeline probe = timeline;
  repair_layer_parents(probe);
  if (probe.layers.size() != timeline.layers.size()) return true;
  for (std::size_t i = 0; i < probe.layers.size(); ++i) {
    if (!probe.layers[i].same(timeline.layers[i])) return true;
  }
  return false;
}

bool layer_groups_need_repair(const Layer& layer, std::uint32_t depth);

// The group as it sits in a layer of nesting `depth`: its own layers are at
// depth + 1.
bool group_needs_repair(const Group& group, std::uint32_t depth) {
  for (const Shared<Layer>& inner : group.members.layers) {
    if (!inner) continue;
    if (!group_layer_canonical(*inner)) return true;
    if (layer_groups_need_repair(*inner, depth + 1)) return true;
  }
  return parents_need_repair(group.members);
}

bool keyframe_groups_need_repair(const Keyframe& keyframe, std::uint32_t depth) {
  for (const Shared<Element>& element : keyframe.elements) {
    const Group* group = group_of(element);
    if (!group) continue;
    if (depth >= kMaxGroupNesting) return true;
    if (group_needs_repair(*group, depth)) return true;
  }
  return false;
}

bool layer_groups_need_repair(const Layer& layer, std::uint32_t depth) {
  return std::any_of(
      layer.keyframes.begin(), layer.keyframes.end(),
      [&](const Shared<Keyframe>& k) { return k && keyframe_groups_need_repair(*k, depth); });
}

// A group layer brought to one static frame: the keyframe at frame 0 (or an
// empty one) without tween or motion, and no folder, camera or armature.
void canonicalize_group_layer(Shared<Layer>& slot) {
  const bool kind_wrong = !kind_allowed_in_group(slot->kind);
  const bool keyframes_wrong = !keyframes_static(*slot);
  if (!kind_wrong && !keyframes_wrong) return;

  Layer& layer = layer_make_mut(slot);
  if (kind_wrong) {
    layer.kind = LayerKind::Normal;
    layer.armature = {};
  }
  if (!keyframes_wrong) return;
  Shared<Keyframe> first;
  for (const Shared<Keyframe>& keyframe : layer.keyframes) {
    if (keyframe && keyframe->start == 0) {
      first = keyframe;
      break;
    }
  }
  if (!first) first = make_shared_record<Keyframe>();
  layer.keyframes.clear();  // so that `first` is copied below only if others hold it
  layer.keyframes.push_back(std::move(first));
  Keyframe& only = keyframe_make_mut(layer.keyframes[0]);
  only.start = 0;
  only.duration = 1;
  only.tween.reset();
  only.motion.reset();
}

bool repair_groups_in(Shared<Layer>& slot, std::uint32_t depth) {
  if (!slot || !layer_groups_need_repair(*slot, depth)) return false;
  Layer& layer = layer_make_mut(slot);
  for (Shared<Keyframe>& keyframe_slot : layer.keyframes) {
    if (!keyframe_slot || !keyframe_groups_need_repair(*keyframe_slot, depth)) continue;
    Keyframe& keyframe = keyframe_make_mut(keyframe_slot);
    if (depth >= kMaxGroupNesting) {
      std::erase_if(keyframe.elements,
                    [](const Shared<Element>& e) { return group_of(e) != nullptr; });
      continue;
    }
    for (Shared<Element>& element_slot : keyframe.elements) {
      const Group* shared_group = group_of(element_slot);
      if (!shared_group || !group_needs_repair(*shared_group, depth)) continue;
      Group& group = std::get<Group>(element_make_mut(element_slot).kind);
      for (Shared<Layer>& inner : group.members.layers) {
        if (!inner) continue;
        canonicalize_group_layer(inner);
        repair_groups_in(inner, depth + 1);
      }
      repair_layer_parents(group.members);
    }
  }
  return true;
}

void raise_with_group_ids(const Layer& layer, std::uint32_t depth, std::uint64_t& largest) {
  if (depth >= kMaxGroupNesting) return;
  for (const Shared<Keyframe>& keyframe : layer.keyframes) {
    if (!keyframe) continue;
    for (const Shared<Element>& element : keyframe->elements) {
      const Group* group = group_of(element);
      if (!group) continue;
      for (const Shared<Layer>& inner : group->members.layers) {
        if (!inner) continue;
        layer_raise_largest_id(*inner, largest);
        raise_with_group_ids(*inner, depth + 1, largest);
      }
    }
  }
}

}  // namespace

bool repair_layer_scripts(Shared<Layer>& slot) {
  if (!slot ||
      std::none_of(slot->keyframes.begin(), slot->keyframes.end(), keyframe_scripts_need_repair)) {
    return false;
  }
  Layer& layer = layer_make_mut(slot);
  for (Shared<Keyframe>& keyframe_slot : layer.keyframes) {
    if (!keyframe_scripts_need_repair(keyframe_slot)) continue;
    Keyframe& keyframe = keyframe_make_mut(keyframe_slot);
    if (keyframe.script && frame_script_needs_repair(*keyframe.script) &&
        !keep_frame_script(*keyframe.script)) {
      keyframe.script.reset();
    }
    for (Shared<Element>& element_slot : keyframe.elements) {
      if (!handlers_need_repair(element_slot)) continue;
      normalize_event_handlers(
          std::get<SymbolInstance>(element_make_mut(element_slot).kind).events);
    }
  }
  return true;
}

KESTROVA_COMPARES_ALL_FIELDS(Warp, 5, 56);
bool warp_needs_repair(const Element& element) {
  const auto* shape = std::get_if<Shape>(&element.kind);
  if (!shape || !shape->warp) return false;
  const Warp& warp = *shape->warp;
  Warp checked = warp;  // the rest outline stays shared; only the pins are copied
  if (!warp_sanitized(checked)) return true;
  const bool same_rest = checked.rest.same(warp.rest) ||
                         (checked.rest && warp.rest && checked.rest->size() == warp.rest->size() &&
                          path_commands_equal(*checked.rest, *warp.rest));
  return !same_rest || checked.resolution != warp.resolution || checked.pins != warp.pins ||
         checked.shown != warp.shown || checked.outline_hash != warp.outline_hash;
}

bool repair_layer_warps(Shared<Layer>& slot) {
  if (!slot ||
      std::none_of(slot->keyframes.begin(), slot->keyframes.end(), keyframe_warps_need_repair)) {
    return false;
  }
  Layer& layer = layer_make_mut(slot);
  for (Shared<Keyframe>& keyframe_slot : layer.keyframes) {
    if (!keyframe_warps_need_repair(keyframe_slot)) continue;
    Keyframe& keyframe = keyframe_make_mut(keyframe_slot);
    for (Shared<Element>& element_slot : keyframe.elements) {
      if (!element_warp_needs_repair(element_slot)) continue;
      Shape& shape = std::get<Shape>(element_make_mut(element_slot).kind);
      Warp warp = *shape.warp;
      if (warp_sanitized(warp)) {
        shape.warp = make_shared_record<Warp>(std::move(warp));
      } else {
        shape.warp = {};
      }
    }
  }
  return true;
}

bool repair_layer_video(Shared<Layer>& slot) {
  if (!slot || !slot->video) return false;
  std::optional<VideoRef> checked = video_ref_check(*slot->video);
  if (!checked) {
    layer_make_mut(slot).video = {};
    return true;
  }
  if (*checked == *slot->video) return false;
  layer_make_mut(slot).video = make_shared_record<VideoRef>(std::move(*checked));
  return true;
}

bool repair_layer_groups(Shared<Layer>& slot, std::uint32_t depth, std::uint64_t& largest_id) {
  if (!slot) return false;
  const bool changed = repair_groups_in(slot, depth);
  raise_with_group_ids(*slot, depth, largest_id);
  return changed;
}

void layer_raise_largest_id(const Layer& layer, std::uint64_t& largest_id) {
  raise(largest_id, layer.id);
  if (layer.video) raise(largest_id, layer.video->id);
  if (layer.armature) {
    for (const Bone& bone : layer.armature->bones) {
      raise(largest_id, bone.id);
      raise(largest_id, bone.parent);
      raise(largest_id, bone.child);
      if (bone.shape) raise(largest_id, *bone.shape);
    }
    for (const Skin& skin : layer.armature->skins)
      raise(largest_id, skin.shape);
  }
  for (const Shared<Keyframe>& keyframe : layer.keyframes) {
    if (!keyframe) continue;
    for (const Shared<Element>& element : keyframe->elements) {
      if (!element) continue;
      raise(largest_id, element->id);
      const auto* shape = std::get_if<Shape>(&element->kind);
      if (!shape || !shape->warp) continue;
      for (const WarpPin& pin : shape->warp->pins)
        raise(largest_id, pin.id);
    }
  }
}

void walk_nested_group_timelines(const Timeline& timeline, std::uint32_t depth,
                                 std::vector<const Timeline*>& out) {
  if (depth >= kMaxGroupNesting) return;
  for (const Shared<Layer>& layer : timeline.layers) {
    if (!layer) continue;
    for (const Shared<Keyframe>& keyframe : layer->keyframes) {
      if (!keyframe) continue;
      for (const Shared<Element>& element : keyframe->elements) {
        const Group* group = group_of(element);
        if (!group) continue;
        out.push_back(&group->members);
        walk_nested_group_timelines(group->members, depth + 1, out);
      }
    }
  }
}

}  // namespace kestrova
