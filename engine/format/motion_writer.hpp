#pragma once
// The file form of a keyframe's motion tween (`TweenFile`): target, the
// element-property tracks under `tracks` and the filter-property tracks
// under `filter_tracks` (each list in its stored order, each written only
// when it has a track), the motion path as path text, then orient, pins and
// keep-area when set.

namespace kestrova {

class DocJsonWriter;
struct Motion;
struct Track;

void write_motion(DocJsonWriter& w, const Motion& motion);
// {"property": key text, "keys": [...]}; `keys` always, `ease` only when
// not Linear.
void write_track(DocJsonWriter& w, const Track& track);

}  // namespace kestrova
