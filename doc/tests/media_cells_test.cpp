#include "doc/media_cells.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "doc/document.hpp"
#include "doc/tests/media_test_files.hpp"

namespace kestrova {
namespace {

using namespace test_files;

Bytes bytes(ByteList list) {
  return Bytes::make(std::move(list));
}

Sound sound_of(ByteList file) {
  Sound sound;
  sound.data = bytes(std::move(file));
  return sound;
}

Bitmap bitmap_of(ByteList file) {
  Bitmap bitmap;
  bitmap.png = bytes(std::move(file));
  return bitmap;
}

TEST(MediaCells, DecodedSoundHoldsSamplesAndPeaks) {
  const Shared<DecodedSound> decoded =
      build_decoded_sound(wav16(2, 22'050, {16'384, -16'384, 0, 8'192}));
  ASSERT_TRUE(decoded);
  ASSERT_TRUE(decoded->pcm);
  EXPECT_EQ(decoded->pcm->channels, 2);
  EXPECT_EQ(decoded->pcm->rate, 22'050u);
  EXPECT_EQ(decoded->pcm->samples, (std::vector<float>{0.5f, -0.5f, 0, 0.25f}));
  EXPECT_EQ(decoded->peaks.frames, 2u);
  EXPECT_EQ(decoded->peaks.mins, std::vector<float>{-0.5f});
  EXPECT_EQ(decoded->peaks.maxs, std::vector<float>{0.5f});
}

TEST(MediaCells, UndecodableMediaGiveNone) {
  struct Case {
    const char* what;
    ByteList file;
  };
  const Case sounds[] = {
      {"empty", {}},
      {"junk", ByteList(64, 0xAB)},
      {"Ogg", {'O', 'g', 'g', 'S', 0, 2, 0, 0}},
      {"no audio", wav16(1, 8'000, {})},
  };
  for (const Case& c : sounds)
    EXPECT_FALSE(build_decoded_sound(c.file)) << c.what;

  const Case bitmaps[] = {
      {"0 x 0", png_file(0, 0, 6, {})},
      {"9000 x 10", png_file(9'000, 10, 6, ByteList(9'000 * 10 * 4, 1))},
      {"junk", ByteList(64, 0xAB)},
  };
  for (const Case& c : bitmaps)
    EXPECT_FALSE(build_decoded_bitmap(c.file)) << c.what;
}

TEST(MediaCells, ReadingTwiceAndThroughCopiesSharesOneDecode) {
  const Sound sound = sound_of(wav16(1, 8'000, {1, 2, 3}));
  EXPECT_FALSE(sound.decoded.built());
  const Sound copy = sound;  // a snapshot made before anyone read it
  const Shared<DecodedSound> first = sound_decoded_data(sound);
  ASSERT_TRUE(first);
  EXPECT_TRUE(sound.decoded.built());
  EXPECT_TRUE(copy.decoded.built());
  EXPECT_TRUE(first.same(sound_decoded_data(sound)));
  EXPECT_TRUE(first.same(sound_decoded_data(copy)));

  const Bitmap bitmap = bitmap_of(png_file(1, 1, 6, {1, 2, 3, 4}));
  const Shared<DecodedImage> image = bitmap_decoded_image(bitmap);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->rgba, (ByteList{1, 2, 3, 4}));
  const Bitmap later_copy = bitmap;
  EXPECT_TRUE(image.same(bitmap_decoded_image(later_copy)));
}

TEST(MediaCells, AFailedDecodeIsRememberedAndNotRetried) {
  const Sound sound = sound_of(ByteList(32, 0x11));
  EXPECT_FALSE(sound_decoded_data(sound));
  EXPECT_TRUE(sound.decoded.built());
  EXPECT_FALSE(sound_decoded_data(sound));

  const Bitmap bitmap = bitmap_of(png_file(9'000, 10, 6, ByteList(9'000 * 10 * 4, 1)));
  EXPECT_FALSE(bitmap_decoded_image(bitmap));
  EXPECT_TRUE(bitmap.decoded.built());

  // The cell runs its builder once, however often and by whom it is read.
  DecodeOnceCell<DecodedSound> cell;
  const DecodeOnceCell<DecodedSound> shared_copy = cell;
  const Bytes source = bytes({1, 2, 3});
  int builds = 0;
  const auto failing = [&] {
    ++builds;
    return Shared<DecodedSound>();
  };
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(cell.get(source, failing));
    EXPECT_FALSE(shared_copy.get(source, failing));
  }
  EXPECT_EQ(builds, 1);
}

TEST(MediaCells, TwoThreadsReadingOneCellDecodeOnce) {
  DecodeOnceCell<DecodedImage> cell;
  const Bytes source = bytes({9});
  std::atomic<int> builds{0};
  const auto slow_build = [&] {
    builds.fetch_add(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return Shared<DecodedImage>::make(DecodedImage{1, 1, {1, 2, 3, 4}});
  };
  std::vector<Shared<DecodedImage>> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&, i] {
      const DecodeOnceCell<DecodedImage> copy = cell;  // a record copy on another thread
      seen[i] = (i % 2 ? copy : cell).get(source, slow_build);
    });
  }
  for (std::thread& t : threads)
    t.join();
  EXPECT_EQ(builds.load(), 1);
  for (const Shared<DecodedImage>& image : seen) {
    ASSERT_TRUE(image);
    EXPECT_TRUE(image.same(seen[0]));
  }

  // And through a real bitmap.
  const Bitmap bitmap = bitmap_of(png_file(4, 4, 6, ByteList(64, 9)));
  std::vector<Shared<DecodedImage>> images(2);
  std::thread a([&] { images[0] = bitmap_decoded_image(bitmap); });
  std::thread b([&] { images[1] = bitmap_decoded_image(bitmap); });
  a.join();
  b.join();
  ASSERT_TRUE(images[0]);
  EXPECT_TRUE(images[0].same(images[1]));
}

TEST(MediaCells, ReplacedBytesNeverReadTheOldResult) {
  Sound sound = sound_of(wav16(1, 8'000, {16'384}));
  const Shared<DecodedSound> old_result = sound_decoded_data(sound);
  ASSERT_TRUE(old_result);

  // An edited copy that swapped its bytes but still shares the cell.
  Sound edited = sound;
  edited.data = bytes(wav16(1, 8'000, {-16'384}));
  const Shared<DecodedSound> fresh = sound_decoded_data(edited);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->pcm->samples, std::vector<float>{-0.5f});
  EXPECT_TRUE(old_result.same(sound_decoded_data(sound)));

  // The setter gives the record a cell of its own.
  Sound set = sound;
  sound_set_data(set, bytes(ByteList(8, 0)));
  EXPECT_FALSE(set.decoded.shares_with(sound.decoded));
  EXPECT_FALSE(set.decoded.built());
  EXPECT_FALSE(sound_decoded_data(set));
  EXPECT_TRUE(old_result.same(sound_decoded_data(sound)));

  Bitmap bitmap = bitmap_of(png_file(1, 1, 6, {1, 1, 1, 1}));
  ASSERT_TRUE(bitmap_decoded_image(bitmap));
  bitmap_set_png(bitmap, bytes(png_file(1, 1, 6, {2, 2, 2, 2})));
  const Shared<DecodedImage> image = bitmap_decoded_image(bitmap);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->rgba, (ByteList{2, 2, 2, 2}));
}

TEST(MediaCells, ARecordWithoutBytesDecodesToNone) {
  const Sound sound;
  EXPECT_FALSE(sound_decoded_data(sound));
  const Bitmap bitmap;
  EXPECT_FALSE(bitmap_decoded_image(bitmap));
}

TEST(MediaCells, ACellCanStartWithAKnownResult) {
  const Bytes source = bytes(wav16(1, 8'000, {1}));
  const Shared<DecodedSound> known = build_decoded_sound(*source);
  Sound sound;
  sound.data = source;
  sound.decoded = DecodeOnceCell<DecodedSound>::holding(source, known);
  EXPECT_TRUE(sound.decoded.built());
  EXPECT_TRUE(known.same(sound_decoded_data(sound)));
}

}  // namespace
}  // namespace kestrova
