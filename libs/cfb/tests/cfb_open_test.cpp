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
constexpr std::uint32_t kFree = 0xFFFFFFFF;

// Root, storage "a" holding stream "b" (1,000 bytes in regular sectors)
// and stream "c" (100 bytes in the mini stream).
CfbImage small_file(testing::CfbLayout layout = {}) {
  layout.mini_cutoff = layout.mini_cutoff == 4096 ? 512 : layout.mini_cutoff;
  return make_compound_file({{},
                             {u"a", true, 0, {}},
                             {u"b", false, 1, std::string(1000, 'b')},
                             {u"c", false, 0, std::string(100, 'c')}},
                            layout);
}

// A root alone, padded to 2,048 bytes: four sectors, chain bound 5.
CfbImage tiny_file() {
  CfbImage img = make_compound_file({{}});
  img.bytes.resize(2048, '\xFF');
  return img;
}

std::string open_text(const std::string& bytes, std::uint64_t max_entries = kNoLimit) {
  const auto file = cfb_open(as_bytes(bytes), kNoLimit, max_entries);
  return file ? "opened" : cfb_error_text(file.error());
}

TEST(CfbOpen, RefusesWhatIsNotACompoundFile) {
  const std::string good = small_file().bytes;
  std::string bad_signature = good, bad_order = good;
  bad_signature[3] = 'x';
  bad_order[28] = '\xFF';
  EXPECT_EQ(open_text(good), "opened");
  EXPECT_EQ(open_text(good.substr(0, 511)), "not a compound file");
  EXPECT_EQ(open_text(bad_signature), "not a compound file");
  EXPECT_EQ(open_text(bad_order), "not a compound file");
}

struct Damage {
  const char* label;
  std::function<void(CfbImage&)> damage;
  std::string expected;
  bool tiny = false;
};

TEST(CfbOpen, DamageGivesItsSentence) {
  const Damage cases[] = {
      {"sector shift", [](CfbImage& f) { f.put_u16(30, 10); },
       "invalid compound file: sector shift 10"},
      {"mini sector shift", [](CfbImage& f) { f.put_u16(32, 7); },
       "invalid compound file: mini sector shift 7"},
      {"FAT count", [](CfbImage& f) { f.put_u32(44, 6); },
       "invalid compound file: 6 FAT sectors in a 2048-byte file", true},
      {"FAT listed twice",
       [](CfbImage& f) {
         f.put_u32(44, 2);
         f.put_u32(80, 0);
       },
       "invalid compound file: FAT sector 0 is listed twice"},
      {"FAT sector outside",
       [](CfbImage& f) {
         f.put_u32(44, 2);
         f.put_u32(80, 100);
       },
       "invalid compound file: sector 100 is outside the file", true},
      {"DIFAT loop",
       [](CfbImage& f) {
         f.put_u32(44, 3);
         f.put_u32(68, 2);
         f.put_u32(f.sector_offset(2) + 508, 2);
       },
       "invalid compound file: DIFAT chain loops: more than 5 sectors in a 2048-byte file", true},
      {"directory loop", [](CfbImage& f) { f.set_fat(f.first_directory, f.first_directory); },
       "invalid compound file: sector chain loops: more than 5 sectors in a 2048-byte file", true},
      {"FATSECT in a chain", [](CfbImage& f) { f.set_fat(f.first_directory, 0); },
       "invalid compound file: bad sector 0xfffffffd in a chain"},
      {"no FAT entry", [](CfbImage& f) { f.set_fat(f.first_directory, 200); },
       "invalid compound file: sector 200 has no FAT entry", true},
      {"empty directory", [](CfbImage& f) { f.put_u32(48, 0xFFFFFFFE); },
       "invalid compound file: empty directory"},
      {"root is a storage", [](CfbImage& f) { f.bytes[f.entry_offset(0) + 66] = 1; },
       "invalid compound file: first directory entry is not the root"},
      {"shared child",
       [](CfbImage& f) {
         f.bytes[f.entry_offset(3) + 66] = 1;
         f.put_u32(f.entry_offset(3) + 76, 2);
       },
       "invalid compound file: directory entry 2 is referenced twice"},
      {"mini FAT chain", [](CfbImage& f) { f.set_fat(f.first_mini_fat, 0xFFFFFFFD); },
       "invalid compound file: bad sector 0xfffffffd in a chain"},
      {"mini FAT start", [](CfbImage& f) { f.put_u32(60, 0xFFFFFFFA); },
       "invalid compound file: sector 4294967290 has no FAT entry"},
  };
  for (const Damage& c : cases) {
    CfbImage img = c.tiny ? tiny_file() : small_file();
    c.damage(img);
    EXPECT_EQ(open_text(img.bytes), c.expected) << c.label;
  }
}

TEST(CfbOpen, DirectoryLimit) {
  EXPECT_EQ(open_text(small_file().bytes, 4), "opened");
  EXPECT_EQ(open_text(small_file().bytes, 3),
            "compound file limit exceeded: 4 directory entries, the limit is 3");
}

TEST(CfbOpen, LayoutsThatOpen) {
  for (const testing::CfbLayout layout :
       {testing::CfbLayout{3, 9, 4096}, testing::CfbLayout{4, 12, 4096},
        testing::CfbLayout{3, 12, 4096}}) {
    const CfbImage img = small_file(layout);
    const auto file = cfb_open(as_bytes(img.bytes), kNoLimit, kNoLimit);
    ASSERT_TRUE(file) << layout.major_version << " " << layout.sector_shift;
    EXPECT_EQ(file->sector_size, img.sector_size);
    EXPECT_EQ(file->major_version, layout.major_version);
  }
}

// Special values among the header's DIFAT slots are skipped, not an end.
TEST(CfbOpen, SpecialDifatSlotsAreSkipped) {
  CfbImage img = make_compound_file({{}, {u"s", false, 0, "tiny"}});
  img.bytes.resize(9 * 512, '\0');
  img.bytes.replace(img.sector_offset(5), 512, img.bytes, img.sector_offset(0), 512);
  img.bytes.replace(img.sector_offset(7), 512, std::string(512, '\xAB'));
  img.put_u32(44, 2);
  for (std::uint32_t slot = 0; slot < 109; ++slot)
    img.put_u32(76 + 4 * slot, kFree);
  img.put_u32(80, 5);
  img.put_u32(88, 7);
  const auto file = cfb_open(as_bytes(img.bytes), kNoLimit, kNoLimit);
  ASSERT_TRUE(file);
  ASSERT_EQ(file->fat.size(), 256u);
  EXPECT_EQ(file->fat[0], 0xFFFFFFFDu);  // sector 5 holds what sector 0 held
  EXPECT_EQ(file->fat[128], 0xABABABABu);
}

TEST(CfbOpen, EntryNames) {
  CfbImage img = small_file();
  const std::uint64_t at = img.entry_offset(2);
  for (std::uint32_t u = 0; u < 32; ++u)
    img.put_u16(at + 2 * u, static_cast<std::uint16_t>(u'A' + u % 26));
  img.put_u16(at + 64, 64);
  CfbImage odd = small_file();
  odd.put_u16(odd.entry_offset(2) + 64, 11);
  for (std::uint32_t u = 0; u < 6; ++u)
    odd.put_u16(odd.entry_offset(2) + 2 * u, u'x');
  CfbImage surrogates = small_file();
  const std::uint16_t units[] = {0xD83D, 0xDE00, 0xD800, u'q', 0xDC00, 0};
  for (std::uint32_t u = 0; u < 6; ++u)
    surrogates.put_u16(surrogates.entry_offset(2) + 2 * u, units[u]);
  surrogates.put_u16(surrogates.entry_offset(2) + 64, 12);

  const auto full = cfb_open(as_bytes(img.bytes), kNoLimit, kNoLimit);
  const auto five = cfb_open(as_bytes(odd.bytes), kNoLimit, kNoLimit);
  const auto repaired = cfb_open(as_bytes(surrogates.bytes), kNoLimit, kNoLimit);
  ASSERT_TRUE(full && five && repaired);
  EXPECT_EQ(full->entries[2].name, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF");
  EXPECT_EQ(five->entries[2].name, "xxxxx");
  EXPECT_EQ(repaired->entries[2].name, "\xF0\x9F\x98\x80\xEF\xBF\xBDq\xEF\xBF\xBD");
}

}  // namespace
}  // namespace kestrova
