#include "engine/format/rig_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/format/path_table.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/format/tests/read_fault.hpp"

namespace kestrova {
namespace {

using reader_testing::fault;

struct Case {
  std::string_view text;
  std::string_view message;
};

constexpr std::string_view kBone =
    R"({"id": 1, "parent": 10, "child": 11, "head": [0, 0], "tail": [5, 0], "rest": {"m": [1, 0, 0, 1, 0, 0]}})";

TEST(SkinReader, ShapeAndRestRequired) {
  const auto r = read_text(
      R"({"shape": 4, "rest": "M0 0L1 1", "points": [{}, {"bones": [[1, 0.5]], "manual": true}]})",
      doc_read_skin);
  ASSERT_TRUE(r) << r.error().text();
  EXPECT_EQ(r->shape, 4u);
  EXPECT_EQ(r->rest->size(), 2u);
  ASSERT_EQ(r->points.size(), 2u);
  EXPECT_EQ(r->points[1], (SkinPoint{{{1, 0.5f}}, true}));
  EXPECT_EQ(r->points[0], SkinPoint{});

  PathTableReadScope table({Shared<Path>::make()});
  const Case cases[] = {
      {"{}", "missing field `shape`"},
      {R"({"shape": 4})", "missing field `rest`"},
      {"[4]", "invalid length 1, expected struct Skin with 3 elements"},
      {"[]", "invalid length 0, expected struct Skin with 3 elements"},
      {R"({"shape": 4, "rest": 0})", "data did not match any variant of untagged enum Repr"},
      {R"({"shape": 4, "shape": 5, "rest": "M0 0"})", "duplicate field `shape`"},
      {R"({"shape": 4, "rest": "M0 0", "points": [{"bones": [{"id": 1}]}]})",
       "invalid type: map, expected tuple struct Influence"},
      {R"({"shape": 4, "rest": "M0 0", "points": [{"bones": [[1]]}]})",
       "invalid length 1, expected tuple struct Influence with 2 elements"},
      {R"({"shape": 4, "rest": "M0 0", "points": [{"bones": [[1, 1, 1]]}]})",
       "trailing characters"},
      {R"({"shape": 4, "rest": "M0 0", "points": [{"manual": true, "manual": true}]})",
       "duplicate field `manual`"},
      {R"("skin")", R"(invalid type: string "skin", expected struct Skin)"},
      {"null", "invalid type: null, expected struct Skin"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(fault(k.text, doc_read_skin), k.message) << k.text;
  EXPECT_EQ(fault("null", doc_read_opt_skin), "ok");
  EXPECT_EQ(fault("null", doc_read_skins), "invalid type: null, expected a sequence");
}

TEST(WarpReader, RestAloneGivesTheFileDefaults) {
  const Shared<Path> shared = Shared<Path>::make(Path{PathCmd::move_to({0, 0})});
  PathTableReadScope table({shared});
  const auto r = read_text(R"({"rest": 0})", doc_read_warp);
  ASSERT_TRUE(r && *r) << r.error().text();
  EXPECT_TRUE((*r)->rest.same(shared));  // a warp may name the table
  EXPECT_EQ((*r)->resolution, 12u);
  EXPECT_TRUE((*r)->pins.empty());
  EXPECT_EQ((*r)->outline_hash, 0u);

  const auto full = read_text(
      R"(["M0 0L9 9", 4, [{"id": 3, "rest": [1, 2], "at": {"x": 3, "y": 4}}, [5, [0, 0], [1, 1]]],
          18446744073709551615])",
      doc_read_warp);
  ASSERT_TRUE(full && *full) << full.error().text();
  EXPECT_EQ((*full)->resolution, 4u);
  ASSERT_EQ((*full)->pins.size(), 2u);
  EXPECT_EQ((*full)->pins[0], (WarpPin{3, {1, 2}, {3, 4}}));
  EXPECT_EQ((*full)->outline_hash, UINT64_MAX);
  const auto none = read_text("null", doc_read_warp);
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);

  const Case cases[] = {
      {R"({"resolution": 4})", "missing field `rest`"},
      {"[]", "invalid length 0, expected struct Warp with 4 elements"},
      {R"({"rest": 1})", "path reference 1 is out of range"},
      {R"({"rest": 0, "resolution": -1})", "invalid value: integer `-1`, expected u32"},
      {R"({"rest": 0, "resolution": 4294967296})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"rest": 0, "resolution": 4.0})", "invalid type: floating point `4.0`, expected u32"},
      {R"({"rest": 0, "pins": [{"rest": [0, 0], "at": [0, 0]}]})", "missing field `id`"},
      {R"({"rest": 0, "pins": [{"id": 1, "at": [0, 0]}]})", "missing field `rest`"},
      {R"({"rest": 0, "pins": [{"id": 1, "rest": [0, 0]}]})", "missing field `at`"},
      {R"({"rest": 0, "pins": [[1, [0, 0]]]})",
       "invalid length 2, expected struct Pin with 3 elements"},
      {R"({"rest": 0, "pins": [{"id": 1, "id": 1}]})", "duplicate field `id`"},
      {R"({"rest": 0, "pins": [{"id": 1, "rest": [0], "at": [0, 0]}]})",
       "invalid length 1, expected struct Vec2 with 2 elements"},
      {R"({"rest": 0, "pins": [{"id": 1, "rest": {"y": 0}, "at": [0, 0]}]})", "missing field `x`"},
      {R"({"rest": 0, "pins": [{"id": 1, "rest": {"x": 0, "x": 0}, "at": [0, 0]}]})",
       "duplicate field `x`"},
      {R"({"rest": 0, "pins": [{"id": 1, "rest": null, "at": [0, 0]}]})",
       "invalid type: null, expected struct Vec2"},
      {R"({"rest": 0, "pins": [{"id": 1, "rest": [0, 0, 0], "at": [0, 0]}]})",
       "trailing characters"},
      {R"({"rest": 0, "shown": -1})", "invalid value: integer `-1`, expected u64"},
      {"7", "invalid type: integer `7`, expected struct Warp"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(fault(k.text, doc_read_warp), k.message) << k.text;
}

TEST(VideoRefReader, RequiredKeysInTheirOrder) {
  const auto r = read_text(
      R"({"id": 2, "path": "clip.mp4", "width": 640, "height": 480, "duration": 12.5, "codec": {}})",
      doc_read_video_ref);
  ASSERT_TRUE(r && *r) << r.error().text();
  EXPECT_EQ(**r, (VideoRef{2, "clip.mp4", 640, 480, Affine::identity(), 0, 0, 12.5}));
  const auto array =
      read_text(R"([2, "a", 1, 1, {"m": [2, 0, 0, 2, 5, 5]}, 3, 1.5, 9])", doc_read_video_ref);
  ASSERT_TRUE(array && *array) << array.error().text();
  EXPECT_EQ((*array)->start, 3u);
  EXPECT_EQ((*array)->offset, 1.5);
  EXPECT_EQ((*array)->duration, 9.0);

  const Case cases[] = {
      {R"({"path": "a", "width": 1, "height": 1, "duration": 1})", "missing field `id`"},
      {R"({"id": 1, "width": 1, "height": 1, "duration": 1})", "missing field `path`"},
      {R"({"id": 1, "path": "a", "height": 1, "duration": 1})", "missing field `width`"},
      {R"({"id": 1, "path": "a", "width": 1, "duration": 1})", "missing field `height`"},
      {R"({"id": 1, "path": "a", "width": 1, "height": 1})", "missing field `duration`"},
      {R"({})", "missing field `id`"},
      {R"([1, "a", 1, 1, {"m": [1, 0, 0, 1, 0, 0]}, 0, 0])",
       "invalid length 7, expected struct VideoRef with 8 elements"},
      {R"([1, "a", 1])", "invalid length 3, expected struct VideoRef with 8 elements"},
      {R"({"id": 1, "id": 1})", "duplicate field `id`"},
      {R"({"id": 1, "path": "a", "width": 4294967296, "height": 1, "duration": 1})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"id": 1, "path": "a", "width": 1, "height": 1, "start": -1, "duration": 1})",
       "invalid value: integer `-1`, expected u32"},
      {R"({"id": 1, "path": "a", "width": 1, "height": 1.0, "duration": 1})",
       "invalid type: floating point `1.0`, expected u32"},
      {"[]", "invalid length 0, expected struct VideoRef with 8 elements"},
      {"false", "invalid type: boolean `false`, expected struct VideoRef"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(fault(k.text, doc_read_video_ref), k.message) << k.text;
}

TEST(ArmatureReader, SingleSkinGoesFirstAndLendsItsShape) {
  const std::string text = R"({"bones": [)" + std::string(kBone) + R"(,
      {"id": 2, "name": "b", "parent": 11, "child": 12, "head": [0, 0], "tail": [1, 0],
       "rest": {"m": [1, 0, 0, 1, 0, 0]}, "shape": 9, "limits": {"min": -1, "max": 1},
       "spring": [0.5, 0.25], "slide_x": null, "pinned": true}],
      "skin": {"shape": 4, "rest": "M0 0"},
      "skins": [{"shape": 5, "rest": "M1 1"}, {"shape": 6, "rest": "M2 2"}], "springs_off": true})";
  const auto r = read_text(text, doc_read_armature_in);
  ASSERT_TRUE(r && *r) << r.error().text();
  const ArmatureIn& a = **r;
  ASSERT_EQ(a.skins.size(), 3u);
  EXPECT_EQ(a.skins[0].shape, 4u);
  EXPECT_EQ(a.skins[1].shape, 5u);
  ASSERT_EQ(a.bones.size(), 2u);
  EXPECT_EQ(a.bones[0].shape, 4u);
  EXPECT_EQ(a.bones[1].shape, 9u);
  EXPECT_EQ(a.bones[1].limits, (Limits{-1, 1}));
  EXPECT_EQ(a.bones[1].spring, (Spring{0.5f, 0.25f}));
  EXPECT_TRUE(a.bones[1].pinned);
  EXPECT_TRUE(a.springs_off);

  const auto empty = read_text("{}", doc_read_armature_in);
  ASSERT_TRUE(empty && *empty);
  EXPECT_TRUE((*empty)->bones.empty());
  EXPECT_TRUE((*empty)->skins.empty());
  EXPECT_FALSE((*empty)->springs_off);
  const auto none = read_text("null", doc_read_armature_in);
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
}

TEST(ArmatureReader, Faults) {
  const Case cases[] = {
      {R"({"skins": [], "skins": []})", "duplicate field `skins`"},
      {R"({"skins": null})", "invalid type: null, expected a sequence"},
      {R"({"skins": [null]})", "invalid type: null, expected struct Skin"},
      {R"({"springs_off": 1})", "invalid type: integer `1`, expected a boolean"},
      {R"({"bones": [{"id": 1}]})", "missing field `parent`"},
      {R"({"bones": [[1, "", 10, 11, [0, 0], [0, 0]]]})",
       "invalid length 6, expected struct Bone with 13 elements"},
      {R"({"bones": [{"id": -1}]})", "invalid value: integer `-1`, expected u64"},
      {R"({"bones": [[1, "", 10, 11, [0, 0], [0, 0], {"m": [1, 0, 0, 1, 0, 0]}, {"min": 0}]]})",
       "missing field `max`"},
      {R"("armature")", R"(invalid type: string "armature", expected struct ArmatureIn)"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(fault(k.text, doc_read_armature_in), k.message) << k.text;
}

}  // namespace
}  // namespace kestrova
