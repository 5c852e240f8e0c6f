#include "doc/document_walks.hpp"

#include "doc/document.hpp"
#include "doc/layer_repair.hpp"

namespace kestrova {
namespace {

// Calls `hit` on every keyframe sound of every timeline until it answers true.
template <class Hit>
bool any_frame_sound(const Document& doc, Hit hit) {
  for (const Timeline* timeline : all_timelines(doc)) {
    for (const auto& layer : timeline->layers) {
      for (const auto& keyframe : layer->keyframes) {
        if (keyframe->sound && hit(*keyframe->sound)) return true;
      }
    }
  }
  return false;
}

bool armature_has_new_layout(const ArmatureIn& armature) {
  if (armature.skins.size() >= 2) return true;
  std::optional<std::uint64_t> skin_shape;
  if (!armature.skins.empty()) skin_shape = armature.skins.front().shape;
  for (const Bone& bone : armature.bones) {
    if (bone.shape != skin_shape) return true;
  }
  return false;
}

}  // namespace

std::vector<const Timeline*> all_timelines(const Document& doc) {
  std::vector<const Timeline*> out;
  out.reserve(doc.scenes.size() + doc.library.size());
  for (const auto& scene : doc.scenes)
    out.push_back(&scene->timeline);
  for (const auto& symbol : doc.library)
    out.push_back(&symbol->timeline);
  const std::size_t tops = out.size();
  for (std::size_t i = 0; i < tops; ++i)
    walk_nested_group_timelines(*out[i], 0, out);
  return out;
}

bool document_has_sound(const Document& doc) {
  return any_frame_sound(doc, [](const FrameSound&) { return true; });
}

bool document_has_stream_sound(const Document& doc) {
  return any_frame_sound(doc, [](const FrameSound& s) { return s.sync == SoundSync::stream; });
}

bool armature_needs_new_format(const Document& doc) {
  for (const Timeline* timeline : all_timelines(doc)) {
    for (const auto& layer : timeline->layers) {
      if (layer->kind != LayerKind::Armature || !layer->armature) continue;
      if (armature_has_new_layout(*layer->armature)) return true;
    }
  }
  return false;
}

}  // namespace kestrova
