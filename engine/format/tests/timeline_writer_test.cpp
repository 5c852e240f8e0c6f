#include "engine/format/timeline_writer.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "doc/document.hpp"
#include "engine/format/armature_writer.hpp"
#include "engine/format/doc_json_writer.hpp"

namespace kestrova {
namespace {

constexpr const char* kDefaultColor = R"({"r":0.30980393,"g":0.6392157,"b":1.0,"a":1.0})";

Layer bare_layer() {
  Layer l;
  l.id = 3;
  l.name = "Ink";
  return l;
}

std::string compact_layer(const Layer& l) {
  DocJsonWriter w(JsonLayout::compact);
  write_layer(w, l);
  EXPECT_FALSE(w.failed());
  return w.text();
}

TEST(TimelineWriter, AnEmptyTimelineHasAnEmptyLayerList) {
  DocJsonWriter compact(JsonLayout::compact);
  write_timeline(compact, Timeline{});
  EXPECT_EQ(compact.text(), R"({"layers":[]})");
  DocJsonWriter pretty(JsonLayout::pretty);
  write_timeline(pretty, Timeline{});
  EXPECT_EQ(pretty.text(), "{\n  \"layers\": []\n}");
}

TEST(TimelineWriter, ADefaultLayerCarriesOnlyTheKeysAlwaysWritten) {
  EXPECT_EQ(compact_layer(bare_layer()),
            std::string(R"({"id":3,"name":"Ink","kind":"Normal","visible":true,"locked":false,)") +
                R"("outline":false,"color":)" + kDefaultColor + R"(,"keyframes":[]})");
}

TEST(TimelineWriter, EachOptionalKeyAppearsInItsPlaceWhenNotDefault) {
  struct Case {
    const char* what;
    void (*change)(Layer&);
    const char* between_outline_and_keyframes;  // after "color":{...}
    const char* after_keyframes;
  };
  const std::vector<Case> cases = {
      {"parent", [](Layer& l) { l.parent = 9; }, "", ""},
      {"onion off", [](Layer& l) { l.onion = false; }, R"(,"onion":false)", ""},
      {"height 0", [](Layer& l) { l.height = 0; }, R"(,"height":0)", ""},
      {"height 3", [](Layer& l) { l.height = 3; }, R"(,"height":3)", ""},
      {"depth", [](Layer& l) { l.depth = -12.5f; }, "", R"(,"depth":-12.5)"},
      {"negative zero depth", [](Layer& l) { l.depth = -0.0f; }, "", ""},
      {"depth keys",
       [](Layer& l) {
         l.depth_keys = {{0, 1}, {10, -2.5f}};
       },
       "", R"(,"depth_keys":[{"frame":0,"depth":1.0},{"frame":10,"depth":-2.5}])"},
      {"attached", [](Layer& l) { l.attached = true; }, "", R"(,"attached":true)"},
      {"NaN volume", [](Layer& l) { l.volume = std::numeric_limits<float>::quiet_NaN(); }, "",
       R"(,"volume":0.0)"},
      {"muted", [](Layer& l) { l.muted = true; }, "", R"(,"muted":true)"},
      {"alpha mask on a normal layer", [](Layer& l) { l.mask_mode = MaskMode::alpha; }, "",
       R"(,"mask_mode":"alpha")"},
      {"luminance", [](Layer& l) { l.mask_mode = MaskMode::luminance; }, "",
       R"(,"mask_mode":"luminance")"},
      {"opacity", [](Layer& l) { l.opacity = 0.25f; }, "", R"(,"opacity":0.25)"},
      {"rig parent", [](Layer& l) { l.rig_parent = 0; }, "", R"(,"rig_parent":0)"},
  };
  for (const Case& c : cases) {
    Layer l = bare_layer();
    c.change(l);
    std::string head = R"({"id":3,"name":"Ink","kind":"Normal",)";
    if (l.parent) head += R"("parent":9,)";
    const std::string expected =
        head + R"("visible":true,"locked":false,"outline":false,"color":)" + kDefaultColor +
        c.between_outline_and_keyframes + R"(,"keyframes":[])" + c.after_keyframes + "}";
    EXPECT_EQ(compact_layer(l), expected) << c.what;
  }
}

TEST(TimelineWriter, KindsAndFlagsUseTheirNames) {
  Layer l = bare_layer();
  l.kind = LayerKind::Folder;
  l.visible = false;
  l.locked = true;
  l.outline = true;
  l.color = Rgba{1, 0, 0, 1};
  EXPECT_EQ(compact_layer(l),
            R"({"id":3,"name":"Ink","kind":"Folder","visible":false,"locked":true,"outline":true,)"
            R"("color":{"r":1.0,"g":0.0,"b":0.0,"a":1.0},"keyframes":[]})");
}

TEST(TimelineWriter, AVideoReferenceCarriesAllEightKeys) {
  Layer l = bare_layer();
  VideoRef v;
  v.id = 40;
  v.path = "clips/a \"b\".webm";
  v.width = 640;
  v.height = 360;
  v.start = 12;
  v.offset = 1.5;
  v.duration = 0.1;
  l.video = make_shared_record<VideoRef>(v);
  const std::string text = compact_layer(l);
  EXPECT_NE(text.find(R"("keyframes":[],"video":{"id":40,"path":"clips/a \"b\".webm",)"
                      R"("width":640,"height":360,"transform":{"m":[1.0,0.0,0.0,1.0,0.0,0.0]},)"
                      R"("start":12,"offset":1.5,"duration":0.1}})"),
            std::string::npos)
      << text;
}

Bone bone(std::uint64_t id, std::optional<std::uint64_t> shape) {
  Bone b;
  b.id = id;
  b.parent = 100 + id;
  b.child = 200 + id;
  b.shape = shape;
  return b;
}

Skin skin(std::uint64_t shape) {
  Skin s;
  s.shape = shape;
  Path p;
  p.move_to({0, 0});
  p.line_to({10, 0});
  s.rest = make_shared_record<Path>(p);
  s.points = {SkinPoint{{{1, 0.75f}, {2, 0.25f}}, false}, SkinPoint{}};
  return s;
}

std::string compact_armature(const ArmatureIn& a) {
  DocJsonWriter w(JsonLayout::compact);
  write_armature(w, a);
  return w.text();
}

TEST(ArmatureWriter, OneSkinThatEveryBoneLiesInTakesTheSingleSkinForm) {
  ArmatureIn a;
  a.bones = {bone(1, 7)};
  a.skins = {skin(7)};
  EXPECT_TRUE(armature_fits_single_skin(a));
  EXPECT_EQ(
      compact_armature(a),
      R"({"bones":[{"id":1,"parent":101,"child":201,"head":{"x":0.0,"y":0.0},)"
      R"("tail":{"x":0.0,"y":0.0},"rest":{"m":[1.0,0.0,0.0,1.0,0.0,0.0]}}],)"
      R"("skin":{"shape":7,"rest":"M0 0L10 0","points":[{"bones":[[1,0.75],[2,0.25]]},{}]}})");
  EXPECT_EQ(a.bones[0].shape, 7u);  // the armature itself keeps its bone's shape
}

TEST(ArmatureWriter, OtherArmaturesTakeTheSkinListForm) {
  struct Case {
    const char* what;
    ArmatureIn armature;
    bool single;
  };
  ArmatureIn other_shape;
  other_shape.bones = {bone(1, 7), bone(2, 8)};
  other_shape.skins = {skin(7)};
  ArmatureIn two_skins;
  two_skins.skins = {skin(7), skin(8)};
  ArmatureIn shape_without_skin;
  shape_without_skin.bones = {bone(1, 7)};
  ArmatureIn instances_only;
  instances_only.bones = {bone(1, std::nullopt)};
  ArmatureIn skin_only;
  skin_only.skins = {skin(7)};
  const std::vector<Case> cases = {
      {"a bone in another shape", other_shape, false},
      {"two skins", two_skins, false},
      {"a bone shape and no skin", shape_without_skin, false},
      {"instance bones only", instances_only, true},
      {"a skin and no bones", skin_only, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(armature_fits_single_skin(c.armature), c.single) << c.what;
    const std::string text = compact_armature(c.armature);
    const bool has_skins = text.find(R"("skins":)") != std::string::npos;
    const bool has_skin = text.find(R"("skin":)") != std::string::npos;
    EXPECT_EQ(has_skins, !c.single && !c.armature.skins.empty()) << c.what << ": " << text;
    // Bone shapes appear only in the skin-list form.
    const bool bone_shape = text.find(R"(]},"shape":)") != std::string::npos;
    EXPECT_EQ(bone_shape, !c.single && c.what != std::string("two skins"))
        << c.what << ": " << text;
    EXPECT_EQ(has_skin, c.single && !c.armature.skins.empty()) << c.what << ": " << text;
  }
  // In the skin-list form each bone keeps its own shape.
  const std::string list_form = compact_armature(other_shape);
  EXPECT_NE(list_form.find(R"("shape":7},{"id":2)"), std::string::npos) << list_form;
  EXPECT_NE(list_form.find(R"("shape":8}])"), std::string::npos) << list_form;
}

}  // namespace
}  // namespace kestrova
