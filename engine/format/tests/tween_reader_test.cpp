#include "engine/format/tween_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/format/keyframe_reader.hpp"
#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

std::string tween_fault(std::string_view text) {
  const auto r = read_text(text, doc_read_tween);
  return r ? "ok" : r.error().message;
}

TEST(TweenReader, EveryKeyDefaulted) {
  for (std::string_view text : {"{}", "[]", R"({"speed": [1, {"a": 2}]})",
                                R"({"groups": [], "kind": "Classic", "orient": false})"}) {
    const auto r = read_text(text, doc_read_tween);
    ASSERT_TRUE(r) << text << ": " << r.error().text();
    ASSERT_TRUE(*r);
    EXPECT_EQ(**r, Tween{}) << text;
  }
  const auto shape =
      read_text(R"({"kind": {"Shape": null}, "orient": true, "keep_area": true})", doc_read_tween);
  ASSERT_TRUE(shape && *shape);
  EXPECT_EQ((*shape)->kind, TweenKind::Shape);
  EXPECT_TRUE((*shape)->orient);
  EXPECT_TRUE((*shape)->keep_area);
  const auto none = read_text("null", doc_read_tween);
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
}

TEST(TweenReader, Faults) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  const Case cases[] = {
      {R"({"kind": "shape"})", "unknown variant `shape`, expected `Classic` or `Shape`"},
      {R"({"kind": 1})", "expected value"},
      {R"({"orient": true, "orient": false})", "duplicate field `orient`"},
      {R"({"kind": "Shape", "kind": "Shape"})", "duplicate field `kind`"},
      {R"({"keep_area": 1})", "invalid type: integer `1`, expected a boolean"},
      {R"({"groups": null})", "invalid type: null, expected a sequence"},
      {R"({"groups": ["scale"]})", R"(invalid type: string "scale", expected a tuple of size 2)"},
      {R"({"groups": [["scale"]]})", "invalid length 1, expected a tuple of size 2"},
      {R"({"groups": [[]]})", "invalid length 0, expected a tuple of size 2"},
      {R"({"groups": [["size", "Linear"]]})",
       "unknown variant `size`, expected one of `position`, `rotation`, `scale`, `color`, "
       "`filters`"},
      {"5", "invalid type: integer `5`, expected struct Tween"},
      {R"({"groups": [], "orient": true, "groups": []})", "duplicate field `groups`"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(tween_fault(k.text), k.message) << k.text;
  }
}

TEST(TweenReader, GroupNamesInTheirOrder) {
  const auto r =
      read_text(R"(["position", {"rotation": null}, "scale", "color", "filters"])", [](Cursor& c) {
        std::vector<TweenGroup> out;
        read_list(c, [&](Cursor& c2) { out.push_back(doc_read_tween_group(c2)); });
        return out;
      });
  ASSERT_TRUE(r) << r.error().text();
  EXPECT_EQ(*r,
            (std::vector<TweenGroup>{TweenGroup::position, TweenGroup::rotation, TweenGroup::scale,
                                     TweenGroup::color, TweenGroup::filters}));
}

}  // namespace
}  // namespace kestrova
