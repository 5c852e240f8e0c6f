#include "engine/format/pose_reader.hpp"

#include "engine/format/field_reader.hpp"
#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

constexpr RecordSpec<JointAngle, 4> kJointAngleSpec{
    "struct JointAngle",
    {{
        field<&JointAngle::bone>("bone", kRequired),
        field<&JointAngle::angle>("angle", kRequired),
        field<&JointAngle::x>("x"),
        field<&JointAngle::y>("y"),
    }},
};

}  // namespace

std::vector<JointAngle> doc_read_pose(Cursor& c) {
  return read_record_list<kJointAngleSpec>(c);
}

}  // namespace kestrova
