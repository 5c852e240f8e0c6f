#include "engine/format/timeline_writer.hpp"

#include "doc/document.hpp"
#include "engine/format/armature_writer.hpp"
#include "engine/format/doc_json_writer.hpp"
#include "engine/format/keyframe_writer.hpp"
#include "engine/format/name_lists.hpp"

namespace kestrova {

void write_video_ref(DocJsonWriter& w, const VideoRef& video) {
  w.begin_object();
  w.field_u64("id", video.id);
  w.field_string("path", video.path);
  w.field_u64("width", video.width);
  w.field_u64("height", video.height);
  w.key("transform");
  write_affine(w, video.transform);
  w.field_u64("start", video.start);
  w.field_f64("offset", video.offset);
  w.field_f64("duration", video.duration);
  w.end_object();
}

void write_layer(DocJsonWriter& w, const Layer& layer) {
  w.begin_object();
  w.field_u64("id", layer.id);
  w.field_string("name", layer.name);
  w.field_name("kind", kLayerKindNames, layer.kind);
  w.field_opt_u64("parent", layer.parent);
  w.field_bool("visible", layer.visible);
  w.field_bool("locked", layer.locked);
  w.field_bool("outline", layer.outline);
  w.key("color");
  write_rgba(w, layer.color);
  w.field_bool_unless("onion", layer.onion, true);
  w.field_u64_unless("height", layer.height, 1);
  w.key("keyframes");
  w.begin_array();
  for (const auto& keyframe : layer.keyframes)
    write_keyframe(w, *keyframe);
  w.end_array();
  w.field_f32_unless("depth", layer.depth, 0);
  if (!layer.depth_keys.empty()) {
    w.key("depth_keys");
    w.begin_array();
    for (const DepthKey& k : layer.depth_keys) {
      w.begin_object();
      w.field_u64("frame", k.frame);
      w.field_f32("depth", k.depth);
      w.end_object();
    }
    w.end_array();
  }
  w.field_bool_unless("attached", layer.attached, false);
  w.field_f32_unless("volume", layer.volume, 1);
  w.field_bool_unless("muted", layer.muted, false);
  if (layer.armature) {
    w.key("armature");
    write_armature(w, *layer.armature);
  }
  if (layer.mask_mode != MaskMode::coverage)
    w.field_name("mask_mode", kMaskModeNames, layer.mask_mode);
  w.field_f32_unless("opacity", layer.opacity, 1);
  w.field_opt_u64("rig_parent", layer.rig_parent);
  if (layer.video) {
    w.key("video");
    write_video_ref(w, *layer.video);
  }
  w.end_object();
}

void write_timeline(DocJsonWriter& w, const Timeline& timeline) {
  w.begin_object();
  w.key("layers");
  w.begin_array();
  for (const auto& layer : timeline.layers)
    write_layer(w, *layer);
  w.end_array();
  w.end_object();
}

}  // namespace kestrova
