#include "engine/format/media_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/format/record_reader.hpp"
#include "engine/format/tests/read_fault.hpp"

namespace kestrova {
namespace {

using reader_testing::fault;

using ByteList = std::vector<std::uint8_t>;

TEST(MediaReader, BitmapsWithTheirDefaults) {
  const auto list = read_text(
      R"([{"id": 1, "name": "Sky", "width": 4, "height": 2, "png": ""},
          [2, "Sea", 4294967295, 0, "QQ==", false]])",
      doc_read_bitmaps);
  ASSERT_TRUE(list) << list.error().text();
  ASSERT_EQ(list->size(), 2u);
  const Bitmap& sky = *(*list)[0];
  EXPECT_EQ(sky.id, 1u);
  EXPECT_EQ(sky.name, "Sky");
  EXPECT_EQ(sky.width, 4u);
  EXPECT_EQ(sky.height, 2u);
  ASSERT_TRUE(sky.png);
  EXPECT_TRUE(sky.png->empty());
  EXPECT_TRUE(sky.smoothing);
  const Bitmap& sea = *(*list)[1];
  EXPECT_EQ(sea.width, UINT32_MAX);
  EXPECT_EQ(*sea.png, ByteList{0x41});
  EXPECT_FALSE(sea.smoothing);
  // Each record gets a decode slot of its own.
  EXPECT_FALSE(sky.decoded.shares_with(sea.decoded));
}

TEST(MediaReader, SoundsReadEveryKey) {
  const auto list = read_text(
      R"([{"id": 5, "name": "Hit", "format": {"ogg": null}, "rate": 22050, "channels": 65535,
           "frames": 18446744073709551615, "data": "QUJD"}])",
      doc_read_sounds);
  ASSERT_TRUE(list) << list.error().text();
  ASSERT_EQ(list->size(), 1u);
  const Sound& s = *(*list)[0];
  EXPECT_EQ(s.id, 5u);
  EXPECT_EQ(s.format, SoundFormat::ogg);
  EXPECT_EQ(s.rate, 22050u);
  EXPECT_EQ(s.channels, 65535u);
  EXPECT_EQ(s.frames, UINT64_MAX);
  EXPECT_EQ(*s.data, (ByteList{'A', 'B', 'C'}));
}

TEST(MediaReader, Faults) {
  struct Case {
    std::string_view text;
    std::string want;
  };
  const Case bitmaps[] = {
      {"null", "invalid type: null, expected a sequence"},
      {"[true]", "invalid type: boolean `true`, expected struct Bitmap"},
      {R"([{"name": "a"}])", "missing field `id`"},
      {R"([{"id": 1, "name": "a", "width": 1, "height": 1}])", "missing field `png`"},
      {R"([[1, "Sky", 4, 2]])", "invalid length 4, expected struct Bitmap with 6 elements"},
      {R"([{"id": 1, "png": "", "png": ""}])", "duplicate field `png`"},
      {R"([{"id": 1, "name": "a", "width": 1, "height": 1, "png": 5}])",
       "invalid type: integer `5`, expected a string"},
      {R"([{"id": 1, "name": "a", "width": 1, "height": 1, "png": "QQ"}])",
       "bitmap data is not valid base64"},
      // Refused as soon as it is read, before any later key.
      {R"([{"id": 1, "name": "a", "width": 1, "height": 1, "png": "Q===", "smoothing": 1}])",
       "bitmap data is not valid base64"},
      {R"([{"id": 1, "name": "a", "width": -1, "height": 1, "png": ""}])",
       "invalid value: integer `-1`, expected u32"},
  };
  for (const Case& c : bitmaps)
    EXPECT_EQ(fault(c.text, doc_read_bitmaps), c.want) << c.text;

  const std::string sound =
      R"("id": 1, "name": "a", "format": "wav", "rate": 44100, "channels": 2, "frames": 10)";
  const std::string sounds[][2] = {
      {"[{" + sound + R"(, "data": "%%%%"}])", "bitmap data is not valid base64"},
      {R"([{"id": 1, "name": "a", "format": "wav", "rate": 1, "channels": 2, "data": ""}])",
       "missing field `frames`"},
      {"[{" + sound + R"(, "data": "", "channels": 1}])", "duplicate field `channels`"},
      {R"([{"id": 1, "name": "a", "format": "WAV"}])",
       "unknown variant `WAV`, expected one of `wav`, `ogg`, `mp3`"},
      {R"([{"id": 1, "name": "a", "format": "wav", "rate": 1, "channels": 65536}])",
       "invalid value: integer `65536`, expected u16"},
      {R"([{"id": 1, "name": "a", "format": "wav", "rate": 1, "channels": -1}])",
       "invalid value: integer `-1`, expected u16"},
      {R"([{"id": 1, "name": "a", "format": "wav", "rate": 1, "channels": 2.5}])",
       "invalid type: floating point `2.5`, expected u16"},
      {R"([[1, "a", "wav", 1, 2, 3]])", "invalid length 6, expected struct Sound with 7 elements"},
  };
  for (const auto& c : sounds)
    EXPECT_EQ(fault(c[0], doc_read_sounds), c[1]) << c[0];
}

}  // namespace
}  // namespace kestrova
