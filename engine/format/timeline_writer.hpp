#pragma once
// The file form of a timeline: {"layers": [...]}, each layer with its keys
// in one fixed order and the defaults left out (the keyframes go through
// the keyframe writer). Used for scene and symbol timelines and for the
// members of a group element.

namespace kestrova {

class DocJsonWriter;
struct Timeline;
struct Layer;
struct VideoRef;

void write_timeline(DocJsonWriter& w, const Timeline& timeline);
void write_layer(DocJsonWriter& w, const Layer& layer);
// All eight keys, always.
void write_video_ref(DocJsonWriter& w, const VideoRef& video);

}  // namespace kestrova
