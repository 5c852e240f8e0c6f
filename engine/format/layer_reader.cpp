#include "engine/format/layer_reader.hpp"

#include "engine/format/field_reader.hpp"
#include "engine/format/keyframe_reader.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/format/rig_reader.hpp"

namespace kestrova {
namespace {

constexpr RecordSpec<Timeline, 1> kTimelineSpec{
    "struct Timeline",
    {{
        field<&Timeline::layers, doc_read_layers>("layers", kRequired),
    }},
};

// Starts from the model's defaults, which are the file's: visible and onion
// on, height 1, volume and opacity 1, the blue layer colour.
constexpr RecordSpec<Layer, 21> kLayerSpec{
    "struct Layer",
    {{
        field<&Layer::id>("id", kRequired),
        field<&Layer::name>("name", kRequired),
        field<&Layer::kind, unit_enum<kLayerKindNames>>("kind"),
        field<&Layer::parent>("parent"),
        field<&Layer::visible>("visible"),
        field<&Layer::locked>("locked"),
        field<&Layer::outline>("outline"),
        field<&Layer::color>("color"),
        field<&Layer::onion>("onion"),
        field<&Layer::height>("height"),
        field<&Layer::keyframes, doc_read_keyframes>("keyframes"),
        field<&Layer::depth>("depth"),
        field<&Layer::depth_keys, doc_read_depth_keys>("depth_keys"),
        field<&Layer::attached>("attached"),
        field<&Layer::volume>("volume"),
        field<&Layer::muted>("muted"),
        field<&Layer::armature, doc_read_armature_in>("armature"),
        field<&Layer::mask_mode, unit_enum<kMaskModeNames>>("mask_mode"),
        field<&Layer::opacity>("opacity"),
        field<&Layer::rig_parent>("rig_parent"),
        field<&Layer::video, doc_read_video_ref>("video"),
    }},
};

constexpr RecordSpec<DepthKey, 2> kDepthKeySpec{
    "struct DepthKey",
    {{
        field<&DepthKey::frame>("frame", kRequired),
        field<&DepthKey::depth>("depth", kRequired),
    }},
};

}  // namespace

Timeline doc_read_timeline(Cursor& c) {
  Timeline t;
  read_record<kTimelineSpec>(c, t);
  return t;
}

std::vector<Shared<Layer>> doc_read_layers(Cursor& c) {
  return read_shared_record_list<kLayerSpec>(c);
}

std::vector<DepthKey> doc_read_depth_keys(Cursor& c) {
  return read_record_list<kDepthKeySpec>(c);
}

}  // namespace kestrova
