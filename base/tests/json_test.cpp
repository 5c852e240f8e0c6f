#include "base/json.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

namespace kestrova {
namespace {

TEST(Json, FloatsWidenExactlyAndNonFiniteIsNull) {
  EXPECT_EQ(json_f32(0.1f).dump(), "0.10000000149011612");
  EXPECT_EQ(json_f32(2.0f).get<double>(), 2.0);
  EXPECT_TRUE(json_f32(std::numeric_limits<float>::quiet_NaN()).is_null());
  EXPECT_TRUE(json_f64(-std::numeric_limits<double>::infinity()).is_null());
}

TEST(Json, ObjectKeysComeOutInByteOrder) {
  Json j = Json::object();
  j["zeta"] = 1;
  j["Alpha"] = 2;
  j["alpha"] = 3;
  EXPECT_EQ(j.dump(), R"({"Alpha":2,"alpha":3,"zeta":1})");
}

}  // namespace
}  // namespace kestrova
