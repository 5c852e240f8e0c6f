#include "engine/commands/script_problems.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

namespace kestrova {
namespace {

TEST(ScriptProblemsTest, ProblemsAsJson) {
  EXPECT_EQ(problems_to_json({}).dump(), "[]");
  const std::vector<ScriptProblem> problems = {{"x", 3, 7}, {"unknown name \"foo\"", 1, 0}};
  EXPECT_EQ(problems_to_json(problems).dump(),
            R"([{"column":7,"line":3,"message":"x"},)"
            R"({"column":0,"line":1,"message":"unknown name \"foo\""}])");
}

}  // namespace
}  // namespace kestrova
