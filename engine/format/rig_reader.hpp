#pragma once
// Readers of the rigging and reference records: an armature layer's
// armature (bones, skins, springs switch), a shape's skin and warp, and a
// video layer's reference video.

#include <optional>
#include <vector>

#include "base/shared.hpp"
#include "doc/armature.hpp"
#include "doc/video_ref.hpp"
#include "doc/warp.hpp"

namespace kestrova {

class Cursor;

// Null: none. The single skin of older files goes to the front of the
// skins, and bones without a shape of their own take its shape.
Shared<ArmatureIn> doc_read_armature_in(Cursor& c);
std::vector<Bone> doc_read_bones(Cursor& c);
// Null: none.
std::optional<Limits> doc_read_limits(Cursor& c);
std::optional<Spring> doc_read_spring(Cursor& c);
// The rest outline is self-contained: a table index is refused.
Skin doc_read_skin(Cursor& c);
std::optional<Skin> doc_read_opt_skin(Cursor& c);
std::vector<Skin> doc_read_skins(Cursor& c);
std::vector<SkinPoint> doc_read_skin_points(Cursor& c);
// Each a two-element array [bone id, weight].
std::vector<Influence> doc_read_influences(Cursor& c);
// Null: none. `shown` in the file is the hash of the outline the warp last
// produced.
Shared<Warp> doc_read_warp(Cursor& c);
std::vector<WarpPin> doc_read_warp_pins(Cursor& c);
// Null: none.
Shared<VideoRef> doc_read_video_ref(Cursor& c);

}  // namespace kestrova
