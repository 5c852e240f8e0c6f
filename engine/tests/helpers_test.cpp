#include "engine/commands/helpers.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "doc/bitmap_decode.hpp"
#include "doc/motion.hpp"
#include "engine/session/engine.hpp"

namespace kestrova {
namespace {

std::vector<Shared<Keyframe>> keyframes_at(const std::vector<std::uint32_t>& starts) {
  std::vector<Shared<Keyframe>> out;
  for (const std::uint32_t start : starts) {
    Keyframe k;
    k.start = start;
    out.push_back(Shared<Keyframe>::make(std::move(k)));
  }
  return out;
}

TEST(KeyframeSearchEngine, CountsKeyframesStartingBeforeTheFrame) {
  const auto keyframes = keyframes_at({0, 5, 10});
  struct Case {
    std::uint32_t frame;
    std::size_t expected;
  };
  for (const Case& c : {Case{0, 0}, Case{3, 1}, Case{5, 1}, Case{10, 2}, Case{11, 3}}) {
    EXPECT_EQ(keyframe_search_engine(keyframes, c.frame), c.expected) << "frame " << c.frame;
  }
  EXPECT_EQ(keyframe_search_engine({}, 7), 0u);
}

TEST(ArmatureHoldingElement, KeepsTheArmatureOnlyWhenABoneNamesTheElement) {
  ArmatureIn rig;
  Bone bone;
  bone.id = 1;
  bone.parent = 10;
  bone.child = 20;
  rig.bones.push_back(bone);
  const auto armature = Shared<ArmatureIn>::make(rig);

  EXPECT_TRUE(armature_holding_element(armature, 10).same(armature));
  EXPECT_TRUE(armature_holding_element(armature, 20).same(armature));
  EXPECT_FALSE(armature_holding_element(armature, 30));
  EXPECT_FALSE(armature_holding_element(Shared<ArmatureIn>{}, 10));
}

TEST(PropertySuffix, NamesThePropertyByItsLabel) {
  EXPECT_EQ(property_suffix(PropertyId::element(ElementProperty::rotation)), " of Rotation");
  EXPECT_EQ(property_suffix(std::nullopt), "");
}

TEST(NameFallbacks, ReplaceBadBytesCutAndFallBack) {
  const std::string long_name(200, 'a');
  const std::string cut_at_128(128, 'a');
  const std::string bad = "a\xFF";
  const std::string repaired = "a\xEF\xBF\xBD";
  using Fn = std::string (*)(std::optional<std::string_view>);
  struct Case {
    const char* what;
    Fn fn;
    std::optional<std::string_view> input;
    std::string expected;
  };
  const Case cases[] = {
      {"import none", import_item_name, std::nullopt, "Imported"},
      {"import long", import_item_name, long_name, cut_at_128},
      {"import bad", import_item_name, bad, repaired},
      {"import empty", import_item_name, "", ""},
      {"frame none", frame_base_name, std::nullopt, "frame"},
      {"frame long", frame_base_name, long_name, long_name},
      {"frame bad", frame_base_name, bad, repaired},
      {"text none", text_or_empty, std::nullopt, ""},
      {"text bad", text_or_empty, bad, repaired},
      {"table slash", table_name_from_text, "a/b", "a-b"},
      {"table none", table_name_from_text, std::nullopt, ""},
      {"table long", table_name_from_text, long_name, cut_at_128},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.fn(c.input), c.expected) << c.what;
}

TEST(NameFallbacks, CutCountsCharactersNotBytes) {
  std::string name;
  for (int i = 0; i < 130; ++i)
    name += "\xC3\xA9";  // é, two bytes
  EXPECT_EQ(import_item_name(name).size(), 256u);
}

TEST(MotionKeyExists, FindsOnlyAKeyExactlyAtTheFrame) {
  Motion motion;
  Track track;
  track.property = PropertyId::element(ElementProperty::x);
  for (const std::uint32_t frame : {0u, 4u, 9u}) {
    PropertyKey key;
    key.frame = frame;
    track.keys.push_back(key);
  }
  motion.tracks.push_back(track);
  const PropertyId x = PropertyId::element(ElementProperty::x);
  const PropertyId y = PropertyId::element(ElementProperty::y);

  struct Case {
    const Motion* motion;
    PropertyId property;
    std::uint32_t frame;
    bool expected;
  };
  const Case cases[] = {
      {&motion, x, 0, true},  {&motion, x, 4, true},   {&motion, x, 9, true},
      {&motion, x, 5, false}, {&motion, x, 10, false}, {&motion, y, 4, false},
      {nullptr, x, 4, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(motion_key_exists(c.motion, c.property, c.frame), c.expected) << "frame " << c.frame;
}

std::vector<std::uint8_t> pixels_of(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint8_t>(i * 7);
  return pixels;
}

TEST(BitmapFromPixels, BuildsARecordWithItsPixelsCached) {
  const auto pixels = pixels_of(3, 2);
  const std::optional<Bitmap> bitmap = bitmap_from_pixels(42, "Shot", 3, 2, pixels);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->id, 42u);
  EXPECT_EQ(bitmap->name, "Shot");
  EXPECT_EQ(bitmap->width, 3u);
  EXPECT_EQ(bitmap->height, 2u);
  EXPECT_TRUE(bitmap->smoothing);
  ASSERT_TRUE(bitmap->png);
  EXPECT_TRUE(bitmap->decoded.built());
  // The stored file must decode back to the same pixels.
  const std::optional<DecodedImage> back = decode_bitmap_bytes(*bitmap->png);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->rgba, pixels);
}

TEST(BitmapFromPixels, RefusesBadSizes) {
  struct Case {
    const char* what;
    std::uint32_t width;
    std::uint32_t height;
    std::size_t bytes;
  };
  const Case cases[] = {
      {"too wide", 8193, 1, 8193 * 4},
      {"zero height", 1, 0, 0},
      {"one byte short", 2, 2, 15},
      {"one byte over", 2, 2, 17},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(bitmap_from_pixels(1, "x", c.width, c.height, std::vector<std::uint8_t>(c.bytes)))
        << c.what;
  }
}

TEST(ImportBitmapBytes, StoresAPngWithItsPixelsDecoded) {
  const auto pixels = pixels_of(4, 3);
  const auto png = encode_bitmap_file(4, 3, pixels);
  ASSERT_TRUE(png);
  const auto bitmap = import_bitmap_bytes(7, "Photo", *png);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->id, 7u);
  EXPECT_EQ(bitmap->name, "Photo");
  EXPECT_EQ(bitmap->width, 4u);
  EXPECT_EQ(bitmap->height, 3u);
  EXPECT_TRUE(bitmap->smoothing);
  EXPECT_TRUE(bitmap->decoded.built());
  ASSERT_TRUE(bitmap->png);
  EXPECT_EQ(*bitmap->png, *png);
}

TEST(ImportBitmapBytes, PassesOnTheFileFailure) {
  const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
  const auto bitmap = import_bitmap_bytes(7, "Notes", text);
  ASSERT_FALSE(bitmap);
  EXPECT_EQ(bitmap.error(), BitmapFileError::not_accepted);
}

TEST(LayerInEditedTimeline, LooksOnlyAtTheTimelineBeingEdited) {
  Engine engine;
  Scene scene;
  for (const std::uint64_t id : {4, 6}) {
    Layer layer;
    layer.id = id;
    scene.timeline.layers.push_back(Shared<Layer>::make(std::move(layer)));
  }
  engine.document.scenes.push_back(Shared<Scene>::make(std::move(scene)));
  Symbol symbol;
  symbol.id = 30;
  Layer inner;
  inner.id = 31;
  symbol.timeline.layers.push_back(Shared<Layer>::make(std::move(inner)));
  engine.document.library.push_back(Shared<Symbol>::make(std::move(symbol)));

  EXPECT_TRUE(layer_in_edited_timeline(6, engine));
  EXPECT_FALSE(layer_in_edited_timeline(5, engine));
  EXPECT_FALSE(layer_in_edited_timeline(std::nullopt, engine));
  EXPECT_FALSE(layer_in_edited_timeline(31, engine));

  EditStep step;
  step.kind = EditKind::SymbolStep;
  step.symbol = 30;
  engine.edit_path.push_back(step);
  EXPECT_TRUE(layer_in_edited_timeline(31, engine));
  EXPECT_FALSE(layer_in_edited_timeline(6, engine));
}

TEST(QuotedOrDisplay, QuotesTheTextOrShowsTheAlternative) {
  EXPECT_EQ(quoted_or_display("tree", "#ff0000"), "'tree'");
  EXPECT_EQ(quoted_or_display("", "#ff0000"), "''");
  EXPECT_EQ(quoted_or_display(std::nullopt, "#ff0000"), "#ff0000");
}

}  // namespace
}  // namespace kestrova
