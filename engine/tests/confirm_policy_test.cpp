#include "engine/session/confirm_policy.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "doc/document.hpp"
#include "doc/tests/scene_fixtures.hpp"
#include "engine/services/tests/temp_folder.hpp"
#include "engine/session/engine.hpp"

namespace kestrova {
namespace {

using fixture::scene_of;

using fixture::key;
using fixture::shape;

Layer make_layer(std::uint64_t id, std::string name, std::vector<Shared<Keyframe>> keyframes,
                 LayerKind kind = LayerKind::Normal) {
  Layer layer;
  layer.id = id;
  layer.name = std::move(name);
  layer.kind = kind;
  layer.keyframes = std::move(keyframes);
  return layer;
}

// A clean session on one scene holding `layers` (top first).
Engine session(std::vector<Layer> layers, std::uint64_t current = 0) {
  Engine engine;
  engine.document = new_document();
  engine.document.scenes = {scene_of("Scene 1", std::move(layers))};
  engine.layer = current;
  engine.state = draw_state_stamp();
  engine.saved_state = engine.state;
  return engine;
}

std::vector<Shared<Element>> shapes(std::uint64_t first, std::size_t n) {
  std::vector<Shared<Element>> out;
  for (std::size_t i = 0; i < n; ++i)
    out.push_back(shape(first + i));
  return out;
}

void expect_confirmation(const std::optional<Confirmation>& got, const Confirmation& want,
                         const std::string& label) {
  ASSERT_TRUE(got.has_value()) << label;
  EXPECT_EQ(got->question, want.question) << label;
  EXPECT_EQ(got->explanation, want.explanation) << label;
  EXPECT_EQ(got->button, want.button) << label;
  EXPECT_EQ(got->ask, want.ask) << label;
}

TEST(CountPhrase, SingularOnlyForOne) {
  struct Case {
    std::uint64_t n;
    const char* noun;
    const char* expected;
  };
  const Case cases[] = {{0, "element", "0 elements"},
                        {1, "keyframe", "1 keyframe"},
                        {2, "layer", "2 layers"},
                        {101, "place", "101 places"}};
  for (const Case& c : cases)
    EXPECT_EQ(count_phrase(c.n, c.noun), c.expected);
  EXPECT_EQ(swatch_count_phrase(1), "1 swatch");
  EXPECT_EQ(swatch_count_phrase(0), "0 swatches");
  EXPECT_EQ(swatch_count_phrase(12), "12 swatches");
}

TEST(ConfirmPolicy, DiscardAsksOnlyWithUnsavedChanges) {
  Engine engine = session({make_layer(1, "Layer 1", {key(0, 1, {})})}, 1);
  for (const char* id : {"file.new", "file.open", "file.recover", "file.new_sample",
                         "file.open_recent", "file.new_from_template"}) {
    EXPECT_FALSE(confirm_policy(engine, id, Json::object())) << id;
  }
  engine.state = draw_state_stamp();  // one edit
  const Confirmation untitled{"Discard unsaved changes?",
                              "\u201cUntitled\u201d has changes that are not saved. They will be "
                              "lost, and its undo history is cleared.",
                              "Discard Changes", true};
  expect_confirmation(confirm_policy(engine, "file.open", Json::object()), untitled, "untitled");

  engine.path = "/somewhere/movie.kestrova";
  const Confirmation named{"Discard unsaved changes?",
                           "\u201cmovie.kestrova\u201d has changes that are not saved. They will "
                           "be lost, and its undo history is cleared.",
                           "Discard Changes", true};
  expect_confirmation(confirm_policy(engine, "file.new_sample", Json::object()), named, "named");

  engine.saved_state.reset();  // never saved counts as dirty
  engine.state = 7;
  EXPECT_TRUE(confirm_policy(engine, "file.new", Json::object()));
}

TEST(ConfirmPolicy, OverwriteRuleNamesThePathAndAction) {
  testing_files::TempFolder dir;
  ASSERT_FALSE(dir.path().empty());
  const auto touch = [&](const std::string& name) {
    std::ofstream(dir / name) << "x";
    return (dir / name).string();
  };
  const std::string existing = touch("old.kestrova");
  const std::string png = touch("shot.png");
  const std::string sheet_json = touch("sheet.json");
  const std::string missing = (dir / "new.png").string();
  const std::string replace = "Replace existing file?";

  Engine engine = session({make_layer(1, "Layer 1", {key(0, 1, {})})}, 1);
  engine.path = dir / "own.kestrova";
  touch("own.kestrova");

  struct Case {
    const char* id;
    std::string path;
    std::optional<std::string> explanation;  // none: no confirmation
  };
  const Case cases[] = {
      {"file.save", existing,
       existing + " already exists. Saving will replace it; this cannot be undone."},
      {"file.save_as", existing,
       existing + " already exists. Saving will replace it; this cannot be undone."},
      {"file.save", (dir / "own.kestrova").string(), std::nullopt},
      {"file.save_as", missing, std::nullopt},
      {"file.export_png", png,
       png + " already exists. Exporting will replace it; this cannot be undone."},
      {"file.export_plugin", png,
       png + " already exists. Exporting will replace it; this cannot be undone."},
      {"file.export_gif", missing, std::nullopt},
      {"swatch.export", existing,
       existing +
           " already exists. Exporting the swatches will replace it; this cannot be undone."},
      {"brush.preset_export", existing,
       existing + " already exists. Exporting the brushes will replace it; this cannot be undone."},
      {"filter.preset_export", existing,
       existing + " already exists. Exporting the filter presets will replace it; this cannot "
                  "be undone."},
      // The sheet's own file is missing, its JSON sibling is there.
      {"file.export_sprite_sheet", (dir / "sheet.png").string(),
       sheet_json + " already exists. Exporting will replace it; this cannot be undone."},
      {"file.export_sprite_sheet", missing, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = confirm_policy(engine, c.id, Json{{"path", c.path}});
    if (!c.explanation) {
      EXPECT_FALSE(got) << c.id << " " << c.path;
      continue;
    }
    expect_confirmation(got, {replace, *c.explanation, "Replace", true}, c.id);
  }
  // Saving without a path is the ordinary save.
  EXPECT_FALSE(confirm_policy(engine, "file.save", Json::object()));
}

TEST(ConfirmPolicy, FrameSequenceAsksOnlyForMatchingNames) {
  struct Case {
    const char* file;
    const char* id;
    bool asks;
  };
  const Case cases[] = {{"frame_0001.png", "file.export_png_sequence", true},
                        {"frame_.png", "file.export_png_sequence", true},
                        {"frame_0001.PNG", "file.export_png_sequence", false},
                        {"frames.png", "file.export_png_sequence", false},
                        {"frame_0001.png", "file.export_svg_sequence", false},
                        {"frame_0001.svg", "file.export_svg_sequence", true}};
  Engine engine = session({make_layer(1, "Layer 1", {key(0, 1, {})})}, 1);
  for (const Case& c : cases) {
    testing_files::TempFolder dir;
    std::ofstream(dir / c.file) << "x";
    const auto got = confirm_policy(engine, c.id, Json{{"dir", dir.path().string()}});
    if (!c.asks) {
      EXPECT_FALSE(got) << c.file;
      continue;
    }
    expect_confirmation(got,
                        {"Replace exported frames?",
                         dir.path().string() +
                             " already contains exported frames. Matching files will be replaced; "
                             "this cannot be undone.",
                         "Replace", true},
                        c.file);
  }
}

TEST(ConfirmPolicy, SwatchRules) {
  Engine engine = session({make_layer(1, "Layer 1", {key(0, 1, {})})}, 1);
  auto set_swatches = [&](std::size_t n) {
    std::vector<Swatch> list = default_swatches();
    list.resize(n);
    engine.document.swatches = Shared<std::vector<Swatch>>::make(std::move(list));
  };
  set_swatches(2);
  EXPECT_FALSE(confirm_policy(engine, "swatch.clear", Json::object()));
  set_swatches(3);
  expect_confirmation(
      confirm_policy(engine, "swatch.clear", Json::object()),
      {"Clear swatches?", "3 swatches will be removed, leaving black and white. You can undo this.",
       "Clear Swatches", false},
      "clear");
  // Three of the default set are not the default set.
  expect_confirmation(confirm_policy(engine, "swatch.reset", Json::object()),
                      {"Load the default swatches?",
                       "The document's swatches will be replaced with a new document's set. You "
                       "can undo this.",
                       "Load Default Swatches", false},
                      "reset");
  set_swatches(1);
  expect_confirmation(confirm_policy(engine, "swatch.import", Json{{"replace", true}}),
                      {"Replace swatches?",
                       "The document's 1 swatch will be replaced with the file's. You can undo "
                       "this.",
                       "Replace Swatches", false},
                      "import");
  EXPECT_FALSE(confirm_policy(engine, "swatch.import", Json{{"replace", "true"}}));
  EXPECT_FALSE(confirm_policy(engine, "swatch.import", Json::object()));

  engine.document.swatches = Shared<std::vector<Swatch>>::make(default_swatches());
  EXPECT_FALSE(confirm_policy(engine, "swatch.reset", Json::object()));
  set_swatches(0);
  EXPECT_FALSE(confirm_policy(engine, "swatch.reset", Json::object()));
  EXPECT_FALSE(confirm_policy(engine, "swatch.import", Json{{"replace", true}}));
}

TEST(ConfirmPolicy, LayerDeleteRules) {
  Layer folder = make_layer(10, "Props", {key(0, 1, {})}, LayerKind::Folder);
  Layer inside = make_layer(11, "Empty", {key(0, 1, {})});
  inside.parent = 10;
  Layer art = make_layer(20, "Art", {key(0, 1, {shape(100)}), key(1, 1, {})});
  Layer busy = make_layer(21, "Busy", {key(0, 2, shapes(200, 2)), key(2, 1, shapes(210, 3))});
  Layer blank = make_layer(22, "Blank", {key(0, 1, {})});
  Layer empty_folder = make_layer(30, "Nothing", {key(0, 1, {})}, LayerKind::Folder);
  Engine engine = session({std::move(folder), std::move(inside), std::move(art), std::move(busy),
                           std::move(blank), std::move(empty_folder)},
                          20);
  struct Case {
    Json params;
    std::optional<Confirmation> expected;
  };
  const Case cases[] = {
      {Json{{"layer", 10}},
       Confirmation{"Delete folder?",
                    "Folder \u201cProps\u201d holds 1 layer. They are deleted with it. You can "
                    "undo this.",
                    "Delete Folder", false}},
      {Json{{"layer", 20}},
       Confirmation{"Delete layer?",
                    "Layer \u201c"
                    "Art\u201d has 1 keyframe with 1 element. You can undo this.",
                    "Delete Layer", false}},
      {Json{{"layers", {21}}},
       Confirmation{"Delete layer?",
                    "Layer \u201c"
                    "Busy\u201d has 2 keyframes with 5 elements. You can undo "
                    "this.",
                    "Delete Layer", false}},
      {Json{{"layers", {20, 21, 20}}},
       Confirmation{"Delete layers?",
                    "The 2 layers selected hold 3 keyframes with 6 elements. You can undo this.",
                    "Delete Layers", false}},
      // A folder brings its members into the set.
      {Json{{"layers", {10, 22}}}, std::nullopt},
      {Json{{"layers", {10, 20}}},
       Confirmation{"Delete layers?",
                    "The 3 layers selected hold 1 keyframe with 1 element. You can undo this.",
                    "Delete Layers", false}},
      {Json{{"layer", 22}}, std::nullopt},         // nothing on it
      {Json{{"layer", 30}}, std::nullopt},         // a folder holding no layer
      {Json{{"layer", 99}}, std::nullopt},         // no such layer
      {Json{{"layers", {20, 99}}}, std::nullopt},  // one id missing
      {Json{{"layers", Json::array()}}, std::nullopt},
      {Json{{"layer", "20"}}, std::nullopt},
      {Json{{"layer", -1}}, std::nullopt},
      {Json{{"layers", {20, "x"}}}, std::nullopt},
      {Json::object(), std::nullopt},
      {Json::array(), std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = confirm_policy(engine, "layer.delete", c.params);
    if (!c.expected) {
      EXPECT_FALSE(got) << c.params.dump();
      continue;
    }
    expect_confirmation(got, *c.expected, c.params.dump());
  }
}

TEST(ConfirmPolicy, FolderWithArtworkNamesElementsAndKeyframes) {
  Layer folder = make_layer(10, "Props", {key(0, 1, {})}, LayerKind::Folder);
  Layer a = make_layer(11, "A", {key(0, 1, shapes(100, 2))});
  a.parent = 10;
  Layer b = make_layer(12, "B", {key(0, 1, shapes(110, 1)), key(1, 1, {})});
  b.parent = 10;
  Engine engine = session({std::move(folder), std::move(a), std::move(b)}, 11);
  expect_confirmation(confirm_policy(engine, "layer.delete", Json{{"layer", 10}}),
                      {"Delete folder?",
                       "Folder \u201cProps\u201d holds 2 layers with 3 elements in 2 keyframes. "
                       "They are deleted with it. You can undo this.",
                       "Delete Folder", false},
                      "folder");
}

TEST(ConfirmPolicy, CameraRemovalCountsCameraKeyframes) {
  const Affine at;
  auto camera_layer = [&](std::vector<Shared<Keyframe>> keys) {
    return make_layer(5, "Camera", std::move(keys), LayerKind::Camera);
  };
  const std::string tail =
      ". Removing it removes those moves, and the movie shows the stage as it is. You can undo "
      "this.";
  {
    Engine engine = session({camera_layer({key(0, 1, {fixture::camera(50, at)})}),
                             make_layer(1, "Layer 1", {key(0, 1, {})})},
                            1);
    EXPECT_FALSE(confirm_policy(engine, "camera.remove", Json::object()));
    EXPECT_FALSE(confirm_policy(engine, "layer.delete", Json{{"layer", 5}}));
  }
  {
    Engine engine = session(
        {camera_layer({key(0, 1, {fixture::camera(50, at)}), key(1, 1, {fixture::camera(51, at)})}),
         make_layer(1, "Layer 1", {key(0, 1, {})})},
        1);
    const Confirmation want{"Remove camera?", "The camera moves over 2 keyframes" + tail,
                            "Remove Camera", false};
    expect_confirmation(confirm_policy(engine, "camera.remove", Json::object()), want, "two");
    expect_confirmation(confirm_policy(engine, "layer.delete", Json{{"layer", 5}}), want, "delete");
  }
  {
    // A tween on a keyframe without a camera element still counts one move.
    Shared<Keyframe> tweened = key(0, 5, {});
    tweened.make_mut().tween = Tween{};
    Engine engine = session({camera_layer({tweened})}, 5);
    expect_confirmation(
        confirm_policy(engine, "camera.remove", Json::object()),
        {"Remove camera?", "The camera moves over 1 keyframe" + tail, "Remove Camera", false},
        "tween");
  }
  {
    // camera.remove looks only at the first layer.
    Engine engine = session({make_layer(1, "Layer 1", {key(0, 1, {})}),
                             camera_layer({key(0, 1, {fixture::camera(50, at)}),
                                           key(1, 1, {fixture::camera(51, at)})})},
                            1);
    EXPECT_FALSE(confirm_policy(engine, "camera.remove", Json::object()));
  }
}

TEST(ConfirmPolicy, SceneDeleteNeedsTwoScenesAndArtwork) {
  Engine engine = session({make_layer(1, "Layer 1", {key(0, 1, shapes(100, 2))})}, 1);
  EXPECT_FALSE(confirm_policy(engine, "scene.delete", Json{{"scene", 0}}));  // the only scene
  engine.document.scenes.push_back(
      scene_of("Intro", {make_layer(2, "L", {key(0, 1, {shape(300)}), key(1, 1, {shape(301)})})}));
  engine.document.scenes.push_back(scene_of("Blank", {make_layer(3, "L", {key(0, 1, {})})}));
  expect_confirmation(confirm_policy(engine, "scene.delete", Json{{"scene", 1}}),
                      {"Delete scene?",
                       "Scene \u201cIntro\u201d has 2 keyframes with 2 elements. You can undo "
                       "this.",
                       "Delete Scene", false},
                      "intro");
  EXPECT_FALSE(confirm_policy(engine, "scene.delete", Json{{"scene", 2}}));
  EXPECT_FALSE(confirm_policy(engine, "scene.delete", Json{{"scene", 3}}));
  EXPECT_FALSE(confirm_policy(engine, "scene.delete", Json{{"scene", 1.0}}));
  EXPECT_FALSE(confirm_policy(engine, "scene.delete", Json::object()));
}

TEST(ConfirmPolicy, SoundDeleteCountsKeyframesThatPlayIt) {
  FrameSound boom_sound;
  boom_sound.sound = 7;
  Shared<Keyframe> plays = key(0, 1, {});
  plays.make_mut().sound = boom_sound;
  Shared<Keyframe> plays_too = key(1, 1, {});
  plays_too.make_mut().sound = boom_sound;
  Engine engine = session({make_layer(1, "Layer 1", {plays, plays_too})}, 1);
  Sound boom;
  boom.id = 7;
  boom.name = "Boom";
  Sound quiet;
  quiet.id = 8;
  quiet.name = "Quiet";
  engine.document.sounds = {Shared<Sound>::make(std::move(boom)),
                            Shared<Sound>::make(std::move(quiet))};
  expect_confirmation(confirm_policy(engine, "sound.delete", Json{{"sound", 7}}),
                      {"Delete sound?",
                       "\u201c"
                       "Boom\u201d plays on 2 keyframes. It comes off them and out of "
                       "the library. You can undo this.",
                       "Delete Sound", false},
                      "boom");
  EXPECT_FALSE(confirm_policy(engine, "sound.delete", Json{{"sound", 8}}));  // played nowhere
  EXPECT_FALSE(confirm_policy(engine, "sound.delete", Json{{"sound", 9}}));  // no such sound
}

TEST(ConfirmPolicy, BoneRemovalAsksFromTwoPosedKeyframes) {
  auto posed = [](std::uint32_t start) {
    Shared<Keyframe> k = key(start, 1, {});
    k.make_mut().pose = {JointAngle{1, 0.5f, 0, 0}};
    return k;
  };
  auto bone = [](std::uint64_t id, std::string name, std::uint64_t parent, std::uint64_t child) {
    Bone b;
    b.id = id;
    b.name = std::move(name);
    b.parent = parent;
    b.child = child;
    return b;
  };
  ArmatureIn rig;
  // Arm (node 1 -> 2), Hand hangs from Arm's end (2 -> 3), Finger from Hand (3 -> 4).
  rig.bones = {bone(1, "Arm", 1, 2), bone(2, "Hand", 2, 3), bone(3, "", 3, 4)};
  Layer armature = make_layer(4, "Rig", {posed(0), posed(1), posed(2)}, LayerKind::Armature);
  armature.armature = Shared<ArmatureIn>::make(rig);
  Layer single = make_layer(6, "Once", {posed(0), key(1, 1, {})}, LayerKind::Armature);
  ArmatureIn other;
  other.bones = {bone(9, "Tail", 7, 8)};
  single.armature = Shared<ArmatureIn>::make(other);
  Engine engine = session({std::move(armature), std::move(single)}, 4);

  const std::string tail =
      " out of every pose. What the bones moved stays as it looks now (instances and whole "
      "shapes on a layer of their own). You can undo this.";
  expect_confirmation(confirm_policy(engine, "bone.remove", Json{{"bone", 1}}),
                      {"Remove bone?",
                       "\u201c"
                       "Arm\u201d and the 2 bones below it are posed over 3 keyframes; "
                       "removing takes them" +
                           tail,
                       "Remove Bone", false},
                      "arm");
  expect_confirmation(
      confirm_policy(engine, "bone.remove", Json{{"bone", 3}}),
      {"Remove bone?", "The bone is posed over 3 keyframes; removing takes it" + tail,
       "Remove Bone", false},
      "unnamed");
  EXPECT_FALSE(confirm_policy(engine, "bone.remove", Json{{"bone", 9}}));  // one posed keyframe
  EXPECT_FALSE(confirm_policy(engine, "bone.remove", Json{{"bone", 77}}));
  EXPECT_FALSE(confirm_policy(engine, "bone.remove", Json{{"bone", "1"}}));
}

TEST(ConfirmPolicy, FrameRangeRules) {
  Layer a = make_layer(
      1, "Ink", {key(0, 1, shapes(100, 2)), key(1, 1, shapes(110, 1)), key(2, 3, shapes(120, 1))});
  Layer b = make_layer(2, "Paint", {key(0, 1, {shape(200)}), key(1, 4, {})});
  Engine engine = session({std::move(a), std::move(b)}, 1);
  struct Case {
    const char* id;
    Json params;
    std::optional<Confirmation> expected;
  };
  const std::string undo = " You can undo this.";
  const Case cases[] = {
      {"timeline.remove_frame", Json{{"frame", 0}},
       Confirmation{"Remove frame?",
                    "Frame 1 is a one-frame keyframe on \u201cInk\u201d with 2 elements; "
                    "removing it deletes that artwork." +
                        undo,
                    "Remove Frame", false}},
      // count 0 behaves as 1.
      {"timeline.remove_frame", Json{{"frame", 1}, {"count", 0}},
       Confirmation{"Remove frame?",
                    "Frame 2 is a one-frame keyframe on \u201cInk\u201d with 1 element; "
                    "removing it deletes that artwork." +
                        undo,
                    "Remove Frame", false}},
      {"timeline.remove_frame", Json{{"frame", 0}, {"layers", {1, 2, "x"}}},
       Confirmation{"Remove frame?",
                    "Removing these frames deletes 2 keyframes with 3 elements." + undo,
                    "Remove Frame", false}},
      {"timeline.remove_frame", Json{{"frame", 0}, {"count", 2}},
       Confirmation{"Remove frames?",
                    "Removing these frames deletes 2 keyframes with 3 elements." + undo,
                    "Remove Frames", false}},
      // The 3-frame keyframe at 2 does not lie wholly inside [2, 4).
      {"timeline.remove_frame", Json{{"frame", 2}, {"count", 2}}, std::nullopt},
      {"timeline.remove_frame", Json{{"frame", 0}, {"layer", 2}, {"count", 1}},
       Confirmation{"Remove frame?",
                    "Frame 1 is a one-frame keyframe on \u201cPaint\u201d with 1 element; "
                    "removing it deletes that artwork." +
                        undo,
                    "Remove Frame", false}},
      {"timeline.remove_frame", Json{{"frame", 0}, {"all_layers", true}},
       Confirmation{"Remove frame?",
                    "Removing these frames deletes 2 keyframes with 3 elements." + undo,
                    "Remove Frame", false}},
      {"timeline.remove_frame", Json{{"frame", 9}}, std::nullopt},
      {"timeline.clear_keyframe", Json{{"frame", 2}},
       Confirmation{"Clear keyframe?",
                    "The keyframe at frame 3 on \u201cInk\u201d holds 1 element." + undo,
                    "Clear Keyframe", false}},
      // Clearing counts keyframes that start in the range, whatever their length.
      {"timeline.clear_keyframe", Json{{"frame", 2}, {"count", 2}},
       Confirmation{"Clear keyframe?", "The selected frames hold 1 keyframe with 1 element." + undo,
                    "Clear Keyframe", false}},
      {"timeline.clear_keyframe", Json{{"frame", 0}, {"count", 3}},
       Confirmation{"Clear keyframes?",
                    "The selected frames hold 3 keyframes with 4 elements." + undo,
                    "Clear Keyframes", false}},
      {"timeline.clear_keyframe", Json{{"frame", 1}, {"layer", 2}}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = confirm_policy(engine, c.id, c.params);
    const std::string label = std::string(c.id) + " " + c.params.dump();
    if (!c.expected) {
      EXPECT_FALSE(got) << label;
      continue;
    }
    expect_confirmation(got, *c.expected, label);
  }
  // Without "frame" the playhead is used.
  engine.frame = 1;
  expect_confirmation(confirm_policy(engine, "timeline.remove_frame", Json::object()),
                      {"Remove frame?",
                       "Frame 2 is a one-frame keyframe on \u201cInk\u201d with 1 element; "
                       "removing it deletes that artwork." +
                           undo,
                       "Remove Frame", false},
                      "playhead");
}

TEST(ConfirmPolicy, EraseAllCountsEditableLayersAtThePlayhead) {
  Layer a = make_layer(1, "A", {key(0, 1, shapes(100, 2))});
  Layer b = make_layer(2, "B", {key(0, 1, {shape(200)})});
  Layer locked = make_layer(3, "Locked", {key(0, 1, {shape(300)})});
  locked.locked = true;
  Layer hidden = make_layer(4, "Hidden", {key(0, 1, {shape(400)})});
  hidden.visible = false;
  Engine engine = session({std::move(a), std::move(b), std::move(locked), std::move(hidden)}, 1);
  expect_confirmation(confirm_policy(engine, "draw.erase_all", Json::object()),
                      {"Erase everything?",
                       "Everything on the stage at frame 1 goes: 3 elements on 2 layers. Locked "
                       "and hidden layers are kept. You can undo this.",
                       "Erase Everything", false},
                      "erase");
  engine.frame = 5;
  EXPECT_FALSE(confirm_policy(engine, "draw.erase_all", Json::object()));
}

TEST(ConfirmPolicy, LibraryRules) {
  Engine engine =
      session({make_layer(1, "Layer 1",
                          {key(0, 1, {fixture::instance(100, 50), fixture::instance(101, 50)})})},
              1);
  Document& doc = engine.document;
  auto symbol = [](std::uint64_t id, std::string name) {
    Symbol s;
    s.id = id;
    s.name = std::move(name);
    return Shared<Symbol>::make(std::move(s));
  };
  doc.library = {symbol(50, "Ball"), symbol(51, "Spare"), symbol(52, "Old")};
  LibraryTree tree;
  tree.folders = {LibraryFolder{60, "Props", std::nullopt}};
  tree.placed[LibraryItem{LibraryItemKind::symbol, 51}] = 60;
  tree.placed[LibraryItem{LibraryItemKind::symbol, 52}] = 60;
  doc.library_tree = Shared<LibraryTree>::make(std::move(tree));

  struct Case {
    Json params;
    std::optional<Confirmation> expected;
  };
  const Case cases[] = {
      {Json::parse(R"({"items": [{"symbol": 50}]})"),
       Confirmation{"Delete from Library?",
                    "One of them is used 2 times in the movie; those uses go too. You can undo "
                    "this.",
                    "Delete", false}},
      {Json::parse(R"({"items": [{"folder": 60}]})"),
       Confirmation{"Delete folder?",
                    "\u201cProps\u201d holds 2 items, deleted with it. You can undo this.",
                    "Delete", false}},
      {Json::parse(R"({"items": [{"folder": 60}, {"symbol": 50}, {"folder": 60}]})"),
       Confirmation{"Delete from Library?",
                    "2 items hold 2 items, deleted with them. One of them is used 2 times in the "
                    "movie; those uses go too. You can undo this.",
                    "Delete", false}},
      {Json::parse(R"({"items": [{"symbol": 51}]})"), std::nullopt},  // unused, no folder
      {Json::parse(R"({"items": [{"symbol": 99}]})"), std::nullopt},  // no such item
      {Json::parse(R"({"items": [{"symbol": 50, "bitmap": 1}]})"), std::nullopt},  // two keys
      {Json{{"items", "all"}}, std::nullopt},
      {Json::object(), std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = confirm_policy(engine, "library.delete", c.params);
    if (!c.expected) {
      EXPECT_FALSE(got) << c.params.dump();
      continue;
    }
    expect_confirmation(got, *c.expected, c.params.dump());
  }

  expect_confirmation(
      confirm_policy(engine, "library.delete_unused", Json::object()),
      {"Delete unused items?",
       "Nothing in the movie uses these 2 items: \u201cSpare\u201d, \u201cOld\u201d. "
       "They leave the Library. You can undo this.",
       "Delete Unused", false},
      "unused");
  doc.library.resize(1);
  EXPECT_FALSE(confirm_policy(engine, "library.delete_unused", Json::object()));
}

TEST(ConfirmPolicy, UnknownCommandsAndOddParamsGiveNothing) {
  Engine engine = session({make_layer(1, "Layer 1", {key(0, 1, {shape(100)})})}, 1);
  engine.state = draw_state_stamp();  // dirty, so only the id decides
  EXPECT_FALSE(confirm_policy(engine, "doc.info", Json::object()));
  EXPECT_FALSE(confirm_policy(engine, "File.open", Json::object()));
  EXPECT_FALSE(confirm_policy(engine, "file.open ", Json::object()));
  EXPECT_FALSE(confirm_policy(engine, "file.save", Json{{"path", 3}}));
  EXPECT_FALSE(confirm_policy(engine, "file.export_png_sequence", Json{{"dir", nullptr}}));
  EXPECT_FALSE(confirm_policy(engine, "layer.delete", Json("layer")));
  EXPECT_FALSE(confirm_policy(engine, "bone.remove", Json(nullptr)));
}

}  // namespace
}  // namespace kestrova
