#include "engine/format/shape_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/format/path_table.hpp"
#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

std::expected<Shape, ReadError> shape_of(std::string_view text) {
  return read_text(text, [](Cursor& c) {
    Shape s;
    doc_read_shape(c, s);
    return s;
  });
}

std::string fault(std::string_view text) {
  const auto r = shape_of(text);
  return r ? "ok" : r.error().message;
}

TEST(ShapeReader, PathAloneGivesEveryDefault) {
  for (std::string_view text : {R"({"path": "M0 0L10 0L10 10Z"})", R"(["M0 0L10 0L10 10Z"])",
                                R"({"path": "M0 0L10 0L10 10Z", "fill": null, "stroke": null,
                                    "later": {"a": [1]}})"}) {
    const auto r = shape_of(text);
    ASSERT_TRUE(r) << text << ": " << r.error().text();
    ASSERT_TRUE(r->path);
    EXPECT_EQ(r->path->size(), 4u);
    EXPECT_EQ(r->fill, std::nullopt);
    EXPECT_EQ(r->stroke, std::nullopt);
    EXPECT_EQ(r->fill_rule, FillRule::NonZero);
    EXPECT_FALSE(r->merge);
    EXPECT_FALSE(r->warp);
  }
}

TEST(ShapeReader, EveryKeyRead) {
  const auto r = shape_of(R"({"path": "M0 0L1 0Z",
      "fill": {"Solid": [0, 0, 1, 1]},
      "stroke": {"color": [0, 0, 0, 1], "width": 2},
      "fill_rule": {"EvenOdd": null},
      "merge": true,
      "warp": {"rest": "M0 0L1 0Z", "pins": [{"id": 4, "rest": [0, 0], "at": [1, 2]}],
               "shown": 18446744073709551615}})");
  ASSERT_TRUE(r) << r.error().text();
  EXPECT_EQ(r->fill, Paint{(SolidPaint{{0, 0, 1, 1}})});
  ASSERT_TRUE(r->stroke);
  EXPECT_EQ(r->stroke->width, 2.0f);
  EXPECT_EQ(r->fill_rule, FillRule::EvenOdd);
  EXPECT_TRUE(r->merge);
  ASSERT_TRUE(r->warp);
  EXPECT_EQ(r->warp->resolution, 12u);  // the file's default
  EXPECT_EQ(r->warp->outline_hash, UINT64_MAX);
  EXPECT_EQ(r->warp->pins, (std::vector<WarpPin>{{4, {0, 0}, {1, 2}}}));
}

TEST(ShapeReader, PathsComeThroughTheTable) {
  const Shared<Path> table_path = Shared<Path>::make(Path{PathCmd::move_to({0, 0})});
  PathTableReadScope scope({table_path});
  const auto r = shape_of(R"({"path": 0, "warp": {"rest": 0, "resolution": 3}})");
  ASSERT_TRUE(r) << r.error().text();
  EXPECT_TRUE(r->path.same(table_path));
  ASSERT_TRUE(r->warp);
  EXPECT_TRUE(r->warp->rest.same(table_path));
  EXPECT_EQ(r->warp->resolution, 3u);
  EXPECT_NE(fault(R"({"path": 1})"), "ok");
}

TEST(ShapeReader, Faults) {
  struct Case {
    std::string_view text;
    std::string want;
  };
  const Case cases[] = {
      {"{}", "missing field `path`"},
      {"[]", "invalid length 0, expected struct Shape with 6 elements"},
      {"null", "invalid type: null, expected struct Shape"},
      {R"({"path": "M0 0", "path": "M0 0"})", "duplicate field `path`"},
      {R"({"path": true})", "data did not match any variant of untagged enum Repr"},
      {R"({"path": "M0 0", "fill": "Solid"})",
       "invalid type: unit variant, expected newtype variant"},
      {R"({"path": "M0 0", "fill_rule": "nonzero"})",
       "unknown variant `nonzero`, expected `NonZero` or `EvenOdd`"},
      {R"({"path": "M0 0", "merge": 1})", "invalid type: integer `1`, expected a boolean"},
      {R"({"path": "M0 0", "stroke": {"width": 1}})", "missing field `color`"},
      {R"({"path": "M0 0", "warp": {}})", "missing field `rest`"},
      {R"({"path": "M0 0", "warp": {"rest": "M0 0", "pins": [{"id": 1, "rest": [0, 0]}]}})",
       "missing field `at`"},
      {R"({"path": "M0 0", "warp": {"rest": "M0 0", "resolution": -1}})",
       "invalid value: integer `-1`, expected u32"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fault(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace kestrova
