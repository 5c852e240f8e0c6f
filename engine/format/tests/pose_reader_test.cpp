#include "engine/format/pose_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

TEST(PoseReader, BoneAndAngleRequiredOffsetsDefaultToZero) {
  const auto r =
      read_text(R"([{"bone": 3, "angle": 1000}, {"y": 3, "angle": -0.5, "bone": 4}, [5, 1, 2, 6]])",
                doc_read_pose);
  ASSERT_TRUE(r) << r.error().text();
  // Angles stay as stored; they are brought into range where the pose is used.
  EXPECT_EQ(*r, (std::vector<JointAngle>{{3, 1000, 0, 0}, {4, -0.5f, 0, 3}, {5, 1, 2, 6}}));

  struct Case {
    std::string_view text;
    std::string_view want;
  };
  const Case cases[] = {
      {R"([{"angle": 0}])", "missing field `bone`"},
      {R"([{"bone": 1}])", "missing field `angle`"},
      {"[[1]]", "invalid length 1, expected struct JointAngle with 4 elements"},
      {R"([{"bone": 1, "angle": 0, "x": null}])", "invalid type: null, expected f32"},
      {R"([{"bone": -2, "angle": 0}])", "invalid value: integer `-2`, expected u64"},
      {"null", "invalid type: null, expected a sequence"},
  };
  for (const Case& c : cases) {
    const auto f = read_text(c.text, doc_read_pose);
    EXPECT_EQ(f ? "ok" : f.error().message, c.want) << c.text;
  }
}

}  // namespace
}  // namespace kestrova
