#include "engine/commands/left_out_warning.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "doc/display_list.hpp"
#include "doc/document.hpp"

namespace kestrova {
namespace {

TEST(LeftOutWarningTest, OnlyObjectAnswersWithTheFlagGetTheWarning) {
  struct Case {
    Json answer;
    bool left_out;
    Json expected;
  };
  const Json warned = {{"frames", 3}, {"left_out", true}, {"warning", kLeftOutWarning}};
  const Case cases[] = {
      {Json{{"frames", 3}}, true, warned},  {Json{{"frames", 3}}, false, Json{{"frames", 3}}},
      {Json("done"), true, Json("done")},   {Json::array({1, 2}), true, Json::array({1, 2})},
      {Json(nullptr), true, Json(nullptr)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.dump());
    EXPECT_EQ(add_left_out_warning(c.answer, c.left_out), c.expected);
  }
}

TEST(LeftOutWarningTest, GlobalFrameNeverClearsTheFlag) {
  const Document doc = new_document();
  bool left_out = true;
  const DisplayList list = display_list_at_global_frame(doc, 0, left_out);
  EXPECT_FALSE(list.truncated);
  EXPECT_TRUE(left_out);
  left_out = false;
  display_list_at_global_frame(doc, 1000, left_out);  // past the end: the last frame
  EXPECT_FALSE(left_out);
}

}  // namespace
}  // namespace kestrova
