#include "engine/format/layer_reader.hpp"

#include "engine/format/keyframe_reader.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/format/rig_reader.hpp"
#include "engine/format/value_readers.hpp"

namespace kestrova {
namespace {

constexpr RecordSpec<Timeline, 1> kTimelineSpec{
    "struct Timeline",
    {{
        {"layers", true, [](Cursor& c, Timeline& t) { t.layers = doc_read_layers(c); }},
    }},
};

// Starts from the model's defaults, which are the file's: visible and onion
// on, height 1, volume and opacity 1, the blue layer colour.
constexpr RecordSpec<Layer, 21> kLayerSpec{
    "struct Layer",
    {{
        {"id", true, [](Cursor& c, Layer& l) { l.id = doc_json_read_u64(c); }},
        {"name", true, [](Cursor& c, Layer& l) { l.name = doc_json_read_string(c); }},
        {"kind", false, [](Cursor& c, Layer& l) { l.kind = doc_read_layer_kind(c); }},
        {"parent", false, [](Cursor& c, Layer& l) { l.parent = doc_json_read_opt_u64(c); }},
        {"visible", false, [](Cursor& c, Layer& l) { l.visible = doc_json_read_bool(c); }},
        {"locked", false, [](Cursor& c, Layer& l) { l.locked = doc_json_read_bool(c); }},
        {"outline", false, [](Cursor& c, Layer& l) { l.outline = doc_json_read_bool(c); }},
        {"color", false, [](Cursor& c, Layer& l) { l.color = doc_read_rgba(c); }},
        {"onion", false, [](Cursor& c, Layer& l) { l.onion = doc_json_read_bool(c); }},
        {"height", false, [](Cursor& c, Layer& l) { l.height = doc_json_read_u8(c); }},
        {"keyframes", false, [](Cursor& c, Layer& l) { l.keyframes = doc_read_keyframes(c); }},
        {"depth", false, [](Cursor& c, Layer& l) { l.depth = doc_json_read_f32(c); }},
        {"depth_keys", false, [](Cursor& c, Layer& l) { l.depth_keys = doc_read_depth_keys(c); }},
        {"attached", false, [](Cursor& c, Layer& l) { l.attached = doc_json_read_bool(c); }},
        {"volume", false, [](Cursor& c, Layer& l) { l.volume = doc_json_read_f32(c); }},
        {"muted", false, [](Cursor& c, Layer& l) { l.muted = doc_json_read_bool(c); }},
        {"armature", false, [](Cursor& c, Layer& l) { l.armature = doc_read_armature_in(c); }},
        {"mask_mode", false, [](Cursor& c, Layer& l) { l.mask_mode = doc_read_mask_mode(c); }},
        {"opacity", false, [](Cursor& c, Layer& l) { l.opacity = doc_json_read_f32(c); }},
        {"rig_parent", false, [](Cursor& c, Layer& l) { l.rig_parent = doc_json_read_opt_u64(c); }},
        {"video", false, [](Cursor& c, Layer& l) { l.video = doc_read_video_ref(c); }},
    }},
};

constexpr RecordSpec<DepthKey, 2> kDepthKeySpec{
    "struct DepthKey",
    {{
        {"frame", true, [](Cursor& c, DepthKey& k) { k.frame = doc_json_read_u32(c); }},
        {"depth", true, [](Cursor& c, DepthKey& k) { k.depth = doc_json_read_f32(c); }},
    }},
};

}  // namespace

Timeline doc_read_timeline(Cursor& c) {
  Timeline t;
  read_record<kTimelineSpec>(c, t);
  return t;
}

std::vector<Shared<Layer>> doc_read_layers(Cursor& c) {
  return read_shared_list<Layer>(c, [](Cursor& c2, Layer& l) { read_record<kLayerSpec>(c2, l); });
}

LayerKind doc_read_layer_kind(Cursor& c) {
  return static_cast<LayerKind>(doc_read_unit_variant(c, kLayerKindNames));
}

MaskMode doc_read_mask_mode(Cursor& c) {
  return static_cast<MaskMode>(doc_read_unit_variant(c, kMaskModeNames));
}

std::vector<DepthKey> doc_read_depth_keys(Cursor& c) {
  std::vector<DepthKey> keys;
  read_list(c, [&](Cursor& c2) {
    DepthKey k;
    read_record<kDepthKeySpec>(c2, k);
    keys.push_back(k);
  });
  return keys;
}

}  // namespace kestrova
