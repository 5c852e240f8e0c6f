#include "engine/session/describe_document.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "doc/document.hpp"
#include "doc/tests/scene_fixtures.hpp"
#include "engine/commands/cmds_doc.hpp"
#include "engine/session/engine.hpp"
#include "engine/tests/handler_call.hpp"

namespace kestrova {
namespace {

using testing_handlers::call;

using fixture::scene_of;

using fixture::key;
using fixture::shape;

Layer make_layer(std::uint64_t id, std::string name, std::vector<Shared<Keyframe>> keyframes) {
  Layer layer;
  layer.id = id;
  layer.name = std::move(name);
  layer.keyframes = std::move(keyframes);
  return layer;
}

std::vector<std::string> keys_of(const Json& object) {
  std::vector<std::string> out;
  for (auto it = object.begin(); it != object.end(); ++it)
    out.push_back(it.key());
  return out;
}

TEST(DescribeDocument, FreshSession) {
  Engine engine = engine_new(new_document());
  const Json d = describe_document(engine);
  const std::vector<std::string> expected_keys = {"dirty",
                                                  "editing",
                                                  "frame",
                                                  "frames",
                                                  "history",
                                                  "imported",
                                                  "layer",
                                                  "layer_selection",
                                                  "layers",
                                                  "library",
                                                  "movie_frames",
                                                  "revision",
                                                  "save_as",
                                                  "scene",
                                                  "scenes",
                                                  "selection",
                                                  "selection_layers",
                                                  "sounds",
                                                  "stage",
                                                  "state"};
  EXPECT_EQ(keys_of(d), expected_keys);
  EXPECT_EQ(d["revision"], 1u);
  EXPECT_EQ(d["dirty"], false);
  EXPECT_EQ(d["history"].dump(), R"({"bytes":0,"evicted":0,"redo":0,"undo":0})");
  EXPECT_TRUE(d["imported"].is_null());
  EXPECT_TRUE(d["save_as"].is_null());
  EXPECT_EQ(d["selection"], Json::array());
  EXPECT_EQ(d["selection_layers"], Json::array());
  EXPECT_EQ(d["scene"], 0u);
  EXPECT_EQ(d["frame"], 0u);
  EXPECT_EQ(d["editing"], Json::array());
  EXPECT_EQ(d["state"], engine.state);
  EXPECT_EQ(d["layer_selection"], Json::array({engine.layer}));
  EXPECT_FALSE(d.contains("left_out"));
  EXPECT_FALSE(d.contains("warning"));
}

TEST(DescribeDocument, FixtureDocument) {
  Engine engine;
  engine.document = new_document();
  Document& doc = engine.document;
  doc.stage.fps = 24;
  doc.stage.background = Rgba{1.0f, 0.5f, 0.0f, 0.25f};

  Shared<Keyframe> tweened = key(0, 24, {shape(100), shape(101)});
  {
    Keyframe& k = tweened.make_mut();
    Tween tween;
    tween.keep_area = true;
    k.tween = tween;
    Motion motion;
    motion.keep_area = false;
    motion.tracks.push_back(Track{PropertyId::element(ElementProperty::x), {}});
    motion.tracks.push_back(Track{PropertyId::filter(1, FilterField::blur_x), {}});
    k.motion = motion;
  }
  Shared<Keyframe> sounding = key(0, 24, {});
  {
    FrameSound sound;
    sound.sound = 9;
    sound.sync = SoundSync::stream;
    sound.repeat = 3;
    sound.loop = true;
    sound.effect.kind = SoundEffectKind::fade_in;
    sounding.make_mut().sound = sound;
  }
  Layer art = make_layer(3, "Art", {tweened});
  art.locked = true;
  Layer music = make_layer(5, "Music", {sounding});
  music.muted = true;
  music.visible = false;
  music.volume = std::numeric_limits<float>::quiet_NaN();
  doc.scenes = {scene_of("Main", {std::move(art), std::move(music)}),
                scene_of("End", {make_layer(7, "L", {key(0, 48, {})})})};

  Symbol ball;
  ball.id = 20;
  ball.name = "Ball";
  ball.kind = SymbolKind::MovieClip;
  ball.timeline.layers.push_back(
      fixture::share(make_layer(21, "S", {key(0, 5, {}), key(10, 0, {})})));
  doc.library = {Shared<Symbol>::make(std::move(ball))};

  Sound sound;
  sound.id = 9;
  sound.name = "Beat";
  sound.format = SoundFormat::ogg;
  sound.rate = 0;
  sound.channels = 1;
  sound.frames = 44100;
  doc.sounds = {Shared<Sound>::make(std::move(sound))};

  engine.layer = 3;
  engine.selection = selection_of_one(3, 7);
  add_to_selection(engine.selection, 5, {7});
  engine.state = draw_state_stamp();
  engine.revision = 4;
  engine.import_source = ImportSource{"/in/movie.fla", "/in/movie.kestrova"};

  const Json d = describe_document(engine);
  EXPECT_EQ(d["dirty"], true);  // never saved
  EXPECT_EQ(d["frames"], 24u);
  EXPECT_EQ(d["movie_frames"], 72u);
  EXPECT_EQ(d["revision"], 4u);
  EXPECT_EQ(d["imported"], "/in/movie.fla");
  EXPECT_EQ(d["save_as"], "/in/movie.kestrova");
  EXPECT_EQ(d["selection"].dump(), "[7,7]");
  EXPECT_EQ(d["selection_layers"].dump(), "[3,5]");
  EXPECT_EQ(d["stage"].dump(), R"({"background":"#ff8000","fps":24.0,"height":720,"width":1280})");
  EXPECT_EQ(d["scenes"].dump(), R"([{"frames":24,"name":"Main"},{"frames":48,"name":"End"}])");
  // The symbol's last keyframe starts at 10 with duration 0: 11 frames.
  EXPECT_EQ(d["library"].dump(), R"([{"frames":11,"id":20,"kind":"MovieClip","name":"Ball"}])");
  EXPECT_EQ(d["sounds"].dump(),
            R"([{"channels":1,"format":"Ogg Vorbis","id":9,"name":"Beat","rate":0,)"
            R"("seconds":44100.0}])");

  ASSERT_EQ(d["layers"].size(), 2u);
  EXPECT_EQ(d["layers"][0].dump(),
            R"({"id":3,"keyframes":[{"duration":24,"elements":2,"keep_area":false,)"
            R"("motion":["x","filter.1.blur_x"],"script":null,"sound":null,"start":0,)"
            R"("tween":"Linear"}],"locked":true,"muted":false,"name":"Art","visible":true,)"
            R"("volume":1.0})");
  EXPECT_EQ(d["layers"][1].dump(),
            R"({"id":5,"keyframes":[{"duration":24,"elements":0,"keep_area":false,)"
            R"("motion":null,"script":null,"sound":{"effect":"fade_in","loop":true,"repeat":3,)"
            R"("sound":9,"sync":"stream"},"start":0,"tween":null}],"locked":false,"muted":true,)"
            R"("name":"Music","visible":false,"volume":null})");
}

TEST(DescribeDocument, FrameCountsAndColours) {
  struct Case {
    const char* name;
    std::vector<Shared<Keyframe>> keys;
    std::uint64_t frames;
  };
  const Case frame_cases[] = {
      {"no keyframes", {}, 1},
      {"last key at 10, duration 0", {key(0, 10, {}), key(10, 0, {})}, 11},
      {"saturates", {key(4'294'967'290u, 10, {})}, 4'294'967'295u},
  };
  for (const Case& c : frame_cases) {
    Engine engine = engine_new(new_document());
    engine.document.scenes = {scene_of("S", {make_layer(1, "L", c.keys)})};
    engine.layer = 1;
    EXPECT_EQ(describe_document(engine)["frames"], c.frames) << c.name;
  }

  struct Colour {
    Rgba background;
    const char* expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Colour colours[] = {{{1.0f, 0.5f, 0.0f, 1}, "#ff8000"},
                            {{1.5f, 0, 0, 1}, "#ff0000"},
                            {{nan, 1, 1, 1}, "#00ffff"}};
  for (const Colour& c : colours) {
    Engine engine = engine_new(new_document());
    engine.document.stage.background = c.background;
    EXPECT_EQ(describe_document(engine)["stage"]["background"], c.expected);
  }
  Engine engine = engine_new(new_document());
  engine.document.stage.fps = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(describe_document(engine)["stage"]["fps"].is_null());
}

TEST(DescribeDocument, DocInfoAnswersTheDescription) {
  Engine engine = engine_new(new_document());
  const CommandResult answer = call(cmd_doc_info, engine, Json::object());
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, describe_document(engine));
}

}  // namespace
}  // namespace kestrova
