#pragma once
// The armature pose a keyframe keys: one joint angle per posed bone, kept as
// stored (ranges are applied where the pose is used).

#include <vector>

#include "doc/armature.hpp"

namespace kestrova {

class Cursor;

std::vector<JointAngle> doc_read_pose(Cursor& c);

}  // namespace kestrova
