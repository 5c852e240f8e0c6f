#include "engine/format/pose_reader.hpp"

#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

constexpr RecordSpec<JointAngle, 4> kJointAngleSpec{
    "struct JointAngle",
    {{
        {"bone", true, [](Cursor& c, JointAngle& j) { j.bone = doc_json_read_u64(c); }},
        {"angle", true, [](Cursor& c, JointAngle& j) { j.angle = doc_json_read_f32(c); }},
        {"x", false, [](Cursor& c, JointAngle& j) { j.x = doc_json_read_f32(c); }},
        {"y", false, [](Cursor& c, JointAngle& j) { j.y = doc_json_read_f32(c); }},
    }},
};

}  // namespace

std::vector<JointAngle> doc_read_pose(Cursor& c) {
  std::vector<JointAngle> pose;
  read_list(c, [&](Cursor& c2) {
    JointAngle j;
    read_record<kJointAngleSpec>(c2, j);
    pose.push_back(j);
  });
  return pose;
}

}  // namespace kestrova
