#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "libs/cfb/compound_file.hpp"
#include "libs/cfb/tests/fixtures.hpp"

namespace kestrova {
namespace {

using testing::as_bytes;
using testing::CfbImage;
using testing::make_compound_file;

constexpr std::uint64_t kNoLimit = ~std::uint64_t{0};

std::string pattern(std::size_t n, char seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>(seed + i * 7 % 251);
  return s;
}

// Entries: 1 storage "a"; 2 "a/big" (3,000 bytes in six regular sectors);
// 3 "small" (100 bytes); 4 "two" (100 bytes; both in two mini sectors);
// 5 "empty"; 6 "more" (400 bytes, so that the mini stream takes two sectors).
CfbImage stream_file(testing::CfbLayout layout = {3, 9, 512}) {
  return make_compound_file({{},
                             {u"a", true, 0, {}},
                             {u"big", false, 1, pattern(3000, 'B')},
                             {u"small", false, 0, pattern(100, 's')},
                             {u"two", false, 0, pattern(100, 't')},
                             {u"empty", false, 0, {}},
                             {u"more", false, 0, pattern(400, 'm')}},
                            layout);
}

// Data is shown by its size and a checksum, so a failure prints briefly.
std::string summary(std::string_view data) {
  std::uint32_t sum = 0;
  for (char c : data)
    sum = sum * 31 + static_cast<unsigned char>(c);
  return "data " + std::to_string(data.size()) + " " + std::to_string(sum);
}

std::string read_text(const CfbImage& img, std::uint32_t entry, std::uint64_t max_bytes = kNoLimit,
                      std::uint64_t file_limit = kNoLimit) {
  const auto file = cfb_open(as_bytes(img.bytes), file_limit, kNoLimit);
  if (!file) return "open: " + cfb_error_text(file.error());
  const auto bytes = cfb_read_stream(*file, entry, max_bytes);
  if (!bytes) return cfb_error_text(bytes.error());
  return summary({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
}

TEST(CfbStream, ReadsRegularAndMiniStreams) {
  const CfbImage img = stream_file();
  EXPECT_EQ(read_text(img, 2), summary(pattern(3000, 'B')));
  EXPECT_EQ(read_text(img, 3), summary(pattern(100, 's')));
  EXPECT_EQ(read_text(img, 4), summary(pattern(100, 't')));
  EXPECT_EQ(read_text(img, 5), summary(""));
  const CfbImage v4 = stream_file({4, 12, 4096});
  EXPECT_EQ(read_text(v4, 2), summary(pattern(3000, 'B')));
  EXPECT_EQ(read_text(v4, 4), summary(pattern(100, 't')));
}

TEST(CfbStream, FailuresGiveTheirSentence) {
  struct Case {
    const char* label;
    std::uint32_t entry;
    std::function<void(CfbImage&)> damage;
    std::string expected;
    std::uint64_t max_bytes = kNoLimit;
  };
  const auto nothing = [](CfbImage&) {};
  const Case cases[] = {
      {"no entry", 99, nothing, "no entry \"entry 99\""},
      {"storage", 1, nothing, "invalid compound file: \"a\" is not a stream"},
      {"limit", 2, nothing,
       "compound file limit exceeded: stream \"big\" is 3000 bytes, the limit is 2999", 2999},
      {"limit at size", 2, nothing, summary(pattern(3000, 'B')), 3000},
      {"larger than the file", 2, [](CfbImage& f) { f.put_u32(f.entry_offset(2) + 120, 100000); },
       "invalid compound file: stream \"big\" is larger than the file"},
      {"empty with garbage start", 5,
       [](CfbImage& f) { f.put_u32(f.entry_offset(5) + 116, 12345); }, summary("")},
      {"loop inside the size", 2, [](CfbImage& f) { f.set_fat(f.start[2], f.start[2]); },
       "invalid compound file: sector chain loops: sector " +
           std::to_string(stream_file().start[2]) + " is visited twice"},
      {"loop past the size", 2,
       [](CfbImage& f) {
         // Six sectors hold 3,000 bytes; a loop behind them is never followed.
         f.set_fat(f.start[2] + 5, f.start[2]);
       },
       summary(pattern(3000, 'B'))},
      {"mini chain ends early", 4,
       [](CfbImage& f) {
         f.put_u32(f.sector_offset(f.first_mini_fat) + 4 * f.start[4], 0xFFFFFFFE);
       },
       "invalid compound file: mini stream chain ends early"},
      {"no mini FAT entry", 3, [](CfbImage& f) { f.put_u32(f.entry_offset(3) + 116, 1000); },
       "invalid compound file: mini sector has no mini FAT entry"},
      {"mini loop", 4,
       [](CfbImage& f) {
         f.put_u32(f.sector_offset(f.first_mini_fat) + 4 * f.start[4], f.start[4]);
       },
       "invalid compound file: mini sector chain loops"},
      {"mini sector outside", 3, [](CfbImage& f) { f.put_u32(f.entry_offset(3) + 116, 100); },
       "invalid compound file: mini sector outside the mini stream"},
      {"mini sector cut short", 4,
       [](CfbImage& f) {
         // The mini stream ends 10 bytes into the stream's first mini sector.
         f.put_u32(f.entry_offset(0) + 120, 64 * f.start[4] + 10);
       },
       "invalid compound file: mini sector is cut short inside a chain (the file may be "
       "truncated)"},
      {"mini stream ends", 4,
       [](CfbImage& f) { f.put_u32(f.entry_offset(0) + 120, 64 * f.start[4] + 64 + 10); },
       "invalid compound file: stream is truncated"},
  };
  for (const Case& c : cases) {
    CfbImage img = stream_file();
    c.damage(img);
    EXPECT_EQ(read_text(img, c.entry, c.max_bytes), c.expected) << c.label;
  }
  EXPECT_EQ(read_text(stream_file(), 2, kNoLimit, 1000),
            "compound file limit exceeded: stream \"big\" is 3000 bytes, the limit is 1000");
}

TEST(CfbStream, TruncatedFiles) {
  const CfbImage img = stream_file();
  const std::uint64_t first = img.sector_offset(img.start[2]);
  const auto cut = [&](std::uint64_t size) {
    CfbImage short_file = img;
    short_file.bytes.resize(size);
    return short_file;
  };
  // Cut inside the chain's second sector, then inside its last one.
  EXPECT_EQ(read_text(cut(first + 512 + 100), 2),
            "invalid compound file: sector " + std::to_string(img.start[2] + 1) +
                " is cut short inside a chain (the file may be truncated)");
  EXPECT_EQ(read_text(cut(first + 5 * 512 + 100), 2), "invalid compound file: stream is truncated");
}

TEST(CfbStream, CutoffChoosesTheMiniStream) {
  // "small" lives in the mini stream from mini sector 0; with the header's
  // cutoff lowered to 64 the same entry is read from regular sector 0.
  CfbImage img = stream_file();
  ASSERT_EQ(img.start[3], 0u);
  EXPECT_EQ(read_text(img, 3), summary(pattern(100, 's')));
  img.put_u32(56, 64);
  EXPECT_EQ(read_text(img, 3),
            summary(std::string_view(img.bytes).substr(img.sector_offset(img.start[3]), 100)));
}

TEST(CfbStream, BrokenMiniStreamFailsOnlySmallStreams) {
  CfbImage img = stream_file();
  img.set_fat(img.first_mini_stream, 0xFFFFFFFF);
  EXPECT_EQ(read_text(img, 3), "invalid compound file: bad sector 0xffffffff in a chain");
  EXPECT_EQ(read_text(img, 2), summary(pattern(3000, 'B')));
}

TEST(CfbStream, SizeFieldWidthFollowsTheVersion) {
  for (const auto& [major, shift, expected] :
       {std::tuple{3, 9, summary("0123456789abcdef")},
        std::tuple{4, 12,
                   std::string("compound file limit exceeded: stream \"x\" is 4294967312 bytes, "
                               "the limit is 268435456")}}) {
    CfbImage img = make_compound_file(
        {{}, {u"x", false, 0, "0123456789abcdef"}},
        {static_cast<std::uint16_t>(major), static_cast<std::uint16_t>(shift), 4096});
    img.put_u32(img.entry_offset(1) + 124, 1);
    const auto file = cfb_open(as_bytes(img.bytes), 268'435'456, kNoLimit);
    ASSERT_TRUE(file);
    const auto bytes = cfb_read_stream(*file, 1, kNoLimit);
    EXPECT_EQ(bytes ? summary({reinterpret_cast<const char*>(bytes->data()), bytes->size()})
                    : cfb_error_text(bytes.error()),
              expected);
  }
  CfbImage img = make_compound_file({{}, {u"x", false, 0, "0123456789abcdef"}}, {4, 12, 4096});
  img.put_u32(img.entry_offset(1) + 124, 1);
  EXPECT_EQ(read_text(img, 1), "invalid compound file: stream \"x\" is larger than the file");
}

TEST(CfbStream, QuotedNames) {
  CfbImage img = make_compound_file({{}, {u"q\"\\\n\x01", true, 0, {}}});
  EXPECT_EQ(read_text(img, 1), "invalid compound file: \"q\\\"\\\\\\n\\u{1}\" is not a stream");
}

}  // namespace
}  // namespace kestrova
