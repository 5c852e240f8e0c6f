#include "engine/format/motion_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "doc/property_table.hpp"
#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

std::expected<std::optional<Motion>, ReadError> motion(std::string_view text) {
  return read_text(text, [](Cursor& c) {
    std::optional<Motion> m;
    doc_read_motion(c, m);
    return m;
  });
}

std::string fault(std::string_view text) {
  const auto r = motion(text);
  return r ? "ok" : r.error().message;
}

PropertyId prop(std::string_view key) {
  const auto id = property_id_from_key(key);
  EXPECT_TRUE(id) << key;
  return id.value_or(PropertyId{});
}

TEST(MotionReader, TargetAloneGivesAnEmptyMotion) {
  for (std::string_view text : {R"({"target": 4})", "[4]", R"({"target": 4, "path": null})"}) {
    const auto r = motion(text);
    ASSERT_TRUE(r && *r) << text;
    const Motion& m = **r;
    EXPECT_EQ(m.target, 4u);
    EXPECT_TRUE(m.tracks.empty());
    EXPECT_FALSE(m.path);
    EXPECT_FALSE(m.orient);
    EXPECT_FALSE(m.keep_area);
    EXPECT_TRUE(m.pins.empty());
  }
  const auto none = motion("null");
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
}

TEST(MotionReader, ObjectTracksComeBeforeFilterTracksWhateverTheKeyOrder) {
  const auto r = motion(
      R"({"pins": [[3, 1], {"anchor": 2, "frame": 7}], "target": 9, "keep_area": true,
          "filter_tracks": [{"property": "filter.0.blur_x", "keys": [[0, 2]]}],
          "orient": true, "path": "M0 0L10 0",
          "tracks": [{"keys": [{"frame": 0, "value": 10},
                               {"frame": 5, "value": 20, "ease": "QuadIn"},
                               [5, 1]],
                      "property": "Opacity"},
                     {"property": " scale-x "}]})");
  ASSERT_TRUE(r && *r) << (r ? "" : r.error().text());
  const Motion& m = **r;
  ASSERT_EQ(m.tracks.size(), 3u);
  EXPECT_EQ(m.tracks[0].property, prop("alpha"));
  EXPECT_EQ(m.tracks[1].property, prop("scale_x"));
  EXPECT_EQ(m.tracks[2].property, prop("filter.0.blur_x"));
  // Keys are kept as stored: repeated frames are not merged.
  ASSERT_EQ(m.tracks[0].keys.size(), 3u);
  EXPECT_EQ(m.tracks[0].keys[0].ease.kind, EasingKind::Linear);
  EXPECT_EQ(m.tracks[0].keys[1].ease.kind, EasingKind::QuadIn);
  EXPECT_EQ(m.tracks[0].keys[2].frame, 5u);
  EXPECT_EQ(m.tracks[0].keys[2].value, 1);
  EXPECT_TRUE(m.tracks[1].keys.empty());
  ASSERT_TRUE(m.path);
  EXPECT_EQ(m.path->size(), 2u);
  EXPECT_TRUE(m.orient);
  EXPECT_TRUE(m.keep_area);
  EXPECT_EQ(m.pins, (std::vector<MotionPin>{{3, 1}, {7, 2}}));
}

TEST(MotionReader, FaultsNameWhatWentWrong) {
  struct Case {
    std::string_view text;
    std::string_view want;
  };
  const Case cases[] = {
      {"{}", "missing field `target`"},
      {"[]", "invalid length 0, expected struct TweenFile with 7 elements"},
      {R"({"target": -1})", "invalid value: integer `-1`, expected u64"},
      {R"({"target": 1, "tracks": [{}]})", "missing field `property`"},
      {R"({"target": 1, "tracks": [[]]})",
       "invalid length 0, expected struct Track with 2 elements"},
      {R"({"target": 1, "tracks": [{"property": "width"}]})",
       "unknown motion tween property 'width'"},
      {R"({"target": 1, "filter_tracks": [{"property": "filter.16.blur_x"}]})",
       "unknown motion tween property 'filter.16.blur_x'"},
      {R"({"target": 1, "tracks": [{"property": "FILTER.0.blur_x"}]})",
       "unknown motion tween property 'FILTER.0.blur_x'"},
      // The property is refused where it stands, even after good keys.
      {R"({"target": 1, "tracks": [{"keys": [], "property": "filter.0.glow"}]})",
       "unknown motion tween property 'filter.0.glow'"},
      {R"({"target": 1, "tracks": [{"keys": [{}], "property": "bad"}]})", "missing field `frame`"},
      {R"({"target": 1, "tracks": [{"property": "x", "keys": [{"frame": 0}]}]})",
       "missing field `value`"},
      {R"({"target": 1, "tracks": [{"property": "x", "keys": [[0]]}]})",
       "invalid length 1, expected struct PropertyKey with 3 elements"},
      {R"({"target": 1, "tracks": [{"property": "x", "keys": [{"frame": 0, "value": 1,
           "ease": null}]}]})",
       "expected value"},
      {R"({"target": 1, "pins": [{"frame": 3}]})", "missing field `anchor`"},
      {R"({"target": 1, "pins": [[3]]})", "invalid length 1, expected struct Pin with 2 elements"},
      {R"({"target": 1, "path": 3})", "data did not match any variant of untagged enum Repr"},
      {R"({"target": 1, "orient": null})", "invalid type: null, expected a boolean"},
      {R"({"target": 1, "tracks": null})", "invalid type: null, expected a sequence"},
      {R"({"target": 1, "target": 2})", "duplicate field `target`"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fault(c.text), c.want) << c.text;
}

TEST(MotionReader, ShapeHints) {
  const auto r = read_text(R"([{"start": [0, 0], "end": {"x": 5, "y": 5}}, [[1, 2], [3, 4]]])",
                           doc_read_shape_hints);
  ASSERT_TRUE(r) << r.error().text();
  EXPECT_EQ(*r, (std::vector<ShapeHint>{{{0, 0}, {5, 5}}, {{1, 2}, {3, 4}}}));
  struct Case {
    std::string_view text;
    std::string_view want;
  };
  const Case cases[] = {
      {"{}", "invalid type: map, expected a sequence"},
      {R"([{"end": [0, 0]}])", "missing field `start`"},
      {R"([{"start": [0, 0]}])", "missing field `end`"},
      {"[[]]", "invalid length 0, expected struct ShapeHint with 2 elements"},
      {"[[[0, 0]]]", "invalid length 1, expected struct ShapeHint with 2 elements"},
      {"[5]", "invalid type: integer `5`, expected struct ShapeHint"},
  };
  for (const Case& c : cases) {
    const auto f = read_text(c.text, doc_read_shape_hints);
    EXPECT_EQ(f ? "ok" : f.error().message, c.want) << c.text;
  }
}

}  // namespace
}  // namespace kestrova
