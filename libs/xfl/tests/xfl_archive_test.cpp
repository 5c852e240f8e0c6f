#include "libs/xfl/xfl_archive.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "libs/xfl/tests/fixtures.hpp"

namespace kestrova {
namespace {

using testing::as_bytes;
using testing::extra_field;
using testing::make_zip;
using testing::ZipSpec;
using testing::ZipSpecEntry;

// "opened: name1,name2" (sorted keys) or the error text.
std::string open_text(const std::string& zip) {
  const auto archive = xfl_open_archive(as_bytes(zip));
  if (!archive) return xfl_error_text(archive.error());
  std::vector<std::string> names;
  for (const auto& [name, entry] : archive->entries)
    names.push_back(name);
  std::sort(names.begin(), names.end());
  std::string out = "opened:";
  for (const std::string& n : names)
    out += " " + n;
  return out;
}

std::string read_text(const std::string& zip, std::string_view name) {
  auto archive = xfl_open_archive(as_bytes(zip));
  if (!archive) return "open: " + xfl_error_text(archive.error());
  const auto data = xfl_read_entry_data(*archive, name);
  if (!data) return xfl_error_text(data.error());
  if (!*data) return "absent";
  return "data " + testing::as_string(**data);
}

ZipSpecEntry file(std::string name, std::string data, std::uint16_t method = 8) {
  ZipSpecEntry e;
  e.name = std::move(name);
  e.data = std::move(data);
  e.method = method;
  return e;
}

// An entry whose data bytes are given as they stand in the archive.
ZipSpecEntry raw(std::string name, std::string stored, std::uint16_t method = 8) {
  ZipSpecEntry e = file(std::move(name), "", method);
  e.stored = std::move(stored);
  return e;
}

ZipSpec zip_of(std::vector<ZipSpecEntry> entries) {
  ZipSpec spec;
  spec.entries = std::move(entries);
  return spec;
}

template <typename Edit>
std::string zip_with(std::vector<ZipSpecEntry> entries, Edit edit) {
  ZipSpec spec = zip_of(std::move(entries));
  edit(spec);
  return make_zip(spec);
}

std::string zip(std::vector<ZipSpecEntry> entries) {
  return make_zip(zip_of(std::move(entries)));
}

std::string path_of(int components) {
  std::string name;
  for (int i = 1; i < components; ++i)
    name += "d" + std::to_string(i) + "/";
  return name + "f.xml";
}

TEST(XflArchive, OpenTable) {
  std::string fake_end = "PK\x05\x06";
  fake_end +=
      std::string("\x00\x00\x00\x00\x01\x00\x01\x00\x10\x00\x00\x00\x00\x00\x00\x00\x00\x00", 18);
  ZipSpecEntry shared = file("b.xml", "bbb", 0);
  shared.header_offset = 0;
  ZipSpecEntry folder_ok = raw("dir/", std::string("\x03\x00", 2));
  ZipSpecEntry folder_bad = folder_ok;
  folder_bad.size = 1;
  ZipSpecEntry bomb = raw("bomb", std::string(10, 'x'));
  bomb.size = 14'337;
  ZipSpecEntry bomb_ok = bomb;
  bomb_ok.size = 14'336;
  ZipSpecEntry no_zip64 = file("z", "zz", 0);
  no_zip64.size = 0xFFFFFFFF;
  ZipSpecEntry zip64_short = file("z", "zz", 0);
  zip64_short.extra = extra_field(1, std::string(8, '\0'));
  zip64_short.size = 0xFFFFFFFF;
  zip64_short.compressed_size = 0xFFFFFFFF;
  ZipSpecEntry two_sizes = file("s", "abcd", 0);
  two_sizes.size = 5;
  ZipSpecEntry no_header = file("h", "abc", 0);
  no_header.header_offset = 3;
  ZipSpecEntry past = file("p", "abc", 0);
  past.compressed_size = 4000;
  past.size = 4000;
  ZipSpecEntry not_utf8 = file("\xFF.xml", "x");
  not_utf8.flags = 1 << 11;
  ZipSpecEntry cp437 = file("caf\x82.xml", "x");
  ZipSpecEntry unicode_path = file("cafe.xml", "x");
  unicode_path.extra = extra_field(
      0x7075, std::string("\x01", 1) + [] {
        std::string crc;
        testing::put_le(crc, testing::crc_of("cafe.xml"), 4);
        return crc;
      }() + "caf\xC3\xA9!.xml");
  ZipSpecEntry stale_path = unicode_path;
  stale_path.name = "other.xml";
  ZipSpecEntry zip64_entry = file("a.xml", "aaa");
  zip64_entry.zip64 = true;

  struct Case {
    const char* label;
    std::string zip;
    std::string expected;
  };
  const Case cases[] = {
      {"not a zip", "just some bytes, no end record at all",
       "not a zip archive (no end-of-directory record)"},
      {"empty", zip({}), "opened:"},
      {"fake end record in the comment",
       zip_with({file("a.xml", "aaa")}, [&](ZipSpec& z) { z.comment = fake_end; }),
       "opened: a.xml"},
      {"stub",
       zip_with({file("a.xml", "aaa")}, [](ZipSpec& z) { z.prefix = std::string(1000, '#'); }),
       "opened: a.xml"},
      {"stub with ZIP64",
       zip_with({file("a.xml", "aaa")},
                [](ZipSpec& z) {
                  z.prefix = std::string(1000, '#');
                  z.zip64_end = true;
                }),
       "opened: a.xml"},
      {"ZIP64 end", zip_with({file("a.xml", "aaa")}, [](ZipSpec& z) { z.zip64_end = true; }),
       "opened: a.xml"},
      {"ZIP64 entry", zip({zip64_entry}), "opened: a.xml"},
      {"disk 1", zip_with({file("a", "a")}, [](ZipSpec& z) { z.disk = 1; }),
       "the archive uses a zip feature this XFL reader can't read (split across several files)"},
      {"disk count", zip_with({file("a", "a")}, [](ZipSpec& z) { z.disk_entries = 0; }),
       "the archive uses a zip feature this XFL reader can't read (split across several files)"},
      {"ZIP64 disk count",
       zip_with({file("a", "a")},
                [](ZipSpec& z) {
                  z.zip64_end = true;
                  z.disk_entries = 0;
                }),
       "the archive uses a zip feature this XFL reader can't read (split across several files)"},
      {"backslash twin", zip({file("a\\b.xml", "1"), file("a/b.xml", "2")}),
       "'a/b.xml' is in the archive twice"},
      {"dot dot", zip({file("a/../b", "1")}), "'a/../b' points outside the document"},
      {"leading slash", zip({file("/b", "1")}), "'/b' points outside the document"},
      {"leading backslash", zip({file("\\b", "1")}), "'\\b' points outside the document"},
      {"drive letter", zip({file("C:/b", "1")}), "'C:/b' points outside the document"},
      {"colon later", zip({file("a/C:b", "1")}), "opened: a/C:b"},
      {"NUL", zip({file(std::string("a\0b", 3), "1")}),
       std::string("'a\0b' points outside the document", 33)},
      {"dots and doubled slashes", zip({file("./a//b/./c", "1")}), "opened: a/b/c"},
      {"33 components", zip({file(path_of(33), "1")}), "opened: " + path_of(33)},
      {"34 components", zip({file(path_of(34), "1")}),
       "'" + path_of(34) + "' is inside more than 32 folders"},
      {"folder", zip({folder_ok, file("dir/a", "1")}), "opened: dir/a"},
      {"folder with data", zip({folder_bad}),
       "the archive is damaged: 'dir/' is a folder with data"},
      {"expansion", zip({bomb}),
       "'bomb' claims to expand more than compression allows (a zip bomb or a damaged archive)"},
      {"expansion at the bound", zip({bomb_ok}), "opened: bomb"},
      {"shared bytes", zip({file("a.xml", "aaa", 0), shared}),
       "'a.xml' and 'b.xml' share bytes in the archive (a zip bomb or a damaged archive)"},
      {"no ZIP64 sizes", zip({no_zip64}), "the archive is damaged: 'z' has no ZIP64 sizes"},
      {"ZIP64 sizes cut short", zip({zip64_short}),
       "the archive is damaged: 'z' has its ZIP64 sizes cut short"},
      {"two sizes", zip({two_sizes}),
       "the archive is damaged: 's' is stored with two different sizes"},
      {"no local header", zip({no_header}), "the archive is damaged: 'h' has no local header"},
      {"data past the directory", zip({past}),
       "the archive is damaged: 'p' is outside the archive"},
      {"name not UTF-8", zip({not_utf8}),
       "the archive is damaged: an entry's name is not the UTF-8 it says it is"},
      {"code page 437", zip({cp437}), "opened: caf\xC3\xA9.xml"},
      {"Unicode path", zip({unicode_path}), "opened: caf\xC3\xA9!.xml"},
      {"stale Unicode path", zip({stale_path}), "opened: other.xml"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(open_text(c.zip), c.expected) << c.label;
}

TEST(XflArchive, DamagedEndRecords) {
  const std::string two = zip({file("a", "aaa"), file("b", "bbb")});
  const std::size_t end = two.size() - 22;
  const auto with = [&](std::size_t at, std::string_view bytes) {
    std::string z = two;
    z.replace(at, bytes.size(), bytes);
    return z;
  };
  struct Case {
    const char* label;
    std::string zip;
    std::string expected;
  };
  const Case cases[] = {
      {"more records counted", with(end + 8, std::string("\x03\x00\x03\x00", 4)),
       "the archive is damaged: the central directory is cut short"},
      {"fewer records counted", with(end + 8, std::string("\x01\x00\x01\x00", 4)),
       "the archive is damaged: the central directory has trailing data"},
      {"directory far away", with(end + 16, std::string("\x00\x00\x00\x40", 4)),
       "the archive is damaged: the central directory is outside the archive"},
      {"ZIP64 without its records", with(end + 8, "\xFF\xFF\xFF\xFF"),
       "the archive is damaged: the ZIP64 end record is missing"},
      {"count over the limit",
       [&] {
         std::string z = zip_with({file("a", "aaa")}, [](ZipSpec& s) { s.zip64_end = true; });
         const std::size_t record = z.size() - 22 - 20 - 56;
         z[record + 24] = static_cast<char>(0xA1);  // 100,001 on this disk and in all
         z[record + 25] = static_cast<char>(0x86);
         z[record + 26] = 0x01;
         z[record + 32] = static_cast<char>(0xA1);
         z[record + 33] = static_cast<char>(0x86);
         z[record + 34] = 0x01;
         return z;
       }(),
       "the archive lists more than 100000 files"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(open_text(c.zip), c.expected) << c.label;
}

// A comment of 65,535 bytes of end-record signatures, some of whose fields
// name the real directory with the wrong count, is passed over: each false
// candidate is checked against remembered strides, not walked again.
TEST(XflArchive, CommentFullOfFalseEndRecords) {
  std::vector<ZipSpecEntry> entries;
  for (int i = 0; i < 2000; ++i)
    entries.push_back(file("f" + std::to_string(i), "x", 0));
  const std::string real = zip(entries);
  const auto field = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(real[at]) |
                                      static_cast<unsigned char>(real[at + 1]) << 8 |
                                      static_cast<unsigned char>(real[at + 2]) << 16 |
                                      static_cast<unsigned char>(real[at + 3]) << 24);
  };
  const std::uint32_t dir_size = field(real.size() - 10), dir_offset = field(real.size() - 6);
  std::string comment;
  for (int i = 0; comment.size() + 22 <= 65'535; ++i) {
    std::string fake = "PK\x05\x06";
    testing::put_le(fake, 0, 4);
    testing::put_le(fake, 1 + i % 1999, 2);
    testing::put_le(fake, 1 + i % 1999, 2);
    testing::put_le(fake, dir_size, 4);
    testing::put_le(fake, dir_offset, 4);
    testing::put_le(fake, 0, 2);
    comment += fake;
  }
  comment.resize(65'535, 'c');
  const std::string archive = zip_with(entries, [&](ZipSpec& z) { z.comment = comment; });
  const auto opened = xfl_open_archive(as_bytes(archive));
  ASSERT_TRUE(opened) << xfl_error_text(opened.error());
  EXPECT_EQ(opened->entries.size(), 2000u);
}

TEST(XflArchive, ReadTable) {
  ZipSpecEntry altered = file("stored", "hello", 0);
  altered.stored = "jello";
  ZipSpecEntry longer = file("longer", "0123456789");
  longer.size = 9;
  ZipSpecEntry shorter = file("shorter", "0123456789");
  shorter.size = 11;
  ZipSpecEntry garbage = raw("garbage", std::string("\xFF\xFF\xFF", 3));
  garbage.data = "abc";
  ZipSpecEntry truncated = file("truncated", std::string(1000, 'q'));
  truncated.stored = testing::raw_deflate(std::string(1000, 'q')).substr(0, 4);
  ZipSpecEntry lzma = file("lzma", "x", 14);
  ZipSpecEntry encrypted = file("secret", "x", 0);
  encrypted.flags = 1;
  ZipSpecEntry empty_deflate = file("empty", "");
  ZipSpecEntry empty_claims_more = raw("e2", testing::raw_deflate("x"));
  ZipSpecEntry huge = raw("huge", std::string(300'000, 'z'));
  huge.size = 300'000'000;
  const std::string archive = zip({file("a.xml", "<a/>"), file("stored.bin", "plain", 0), altered,
                                   longer, shorter, garbage, truncated, lzma, encrypted,
                                   empty_deflate, empty_claims_more, huge, file("dir/", "", 0)});
  struct Case {
    std::string name;
    std::string expected;
  };
  const Case cases[] = {
      {"a.xml", "data <a/>"},
      {"stored.bin", "data plain"},
      {"empty", "data "},
      {"missing", "absent"},
      {"dir", "absent"},
      {"dir/", "absent"},
      {"stored", "the archive is damaged: 'stored' fails its checksum"},
      {"longer", "the archive is damaged: 'longer' expands past the size it gives"},
      {"shorter", "the archive is damaged: 'shorter' is not the size it gives"},
      {"e2", "the archive is damaged: 'e2' is not the size it gives"},
      {"garbage", "the archive is damaged: 'garbage' has damaged compressed data"},
      {"truncated", "the archive is damaged: 'truncated' has damaged compressed data"},
      {"lzma", "'lzma' uses a zip feature this XFL reader can't read (LZMA compression)"},
      {"secret", "'secret' uses a zip feature this XFL reader can't read (encryption)"},
      {"huge", "'huge' is too large to read"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(read_text(archive, c.name), c.expected) << c.name;
}

// Each compression method other than stored and Deflate opens but refuses
// to read, naming the method.
TEST(XflArchive, OtherMethodsAreNamedOnReading) {
  const std::pair<std::uint16_t, const char*> methods[] = {
      {9, "Deflate64 compression"},
      {12, "bzip2 compression"},
      {14, "LZMA compression"},
      {93, "Zstandard compression"},
      {95, "XZ compression"},
      {99, "AES encryption"},
      {1, "an unknown compression method"},
      {98, "an unknown compression method"},
  };
  for (const auto& [method, feature] : methods) {
    const std::string bytes = zip({file("m.bin", "data", method)});
    EXPECT_EQ(
        read_text(bytes, "m.bin"),
        std::string("'m.bin' uses a zip feature this XFL reader can't read (") + feature + ")")
        << method;
  }
}

TEST(XflArchive, BudgetCountsEverySuccessfulRead) {
  const std::string bytes = zip({file("a", std::string(100, 'a')), file("bad", "x", 99)});
  auto archive = xfl_open_archive(as_bytes(bytes));
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->budget, 1'073'741'824u);
  archive->budget = 250;
  EXPECT_TRUE(xfl_read_entry_data(*archive, "a"));
  EXPECT_FALSE(xfl_read_entry_data(*archive, "bad"));
  EXPECT_EQ(archive->budget, 150u);
  EXPECT_TRUE(xfl_read_entry_data(*archive, "a"));
  const auto third = xfl_read_entry_data(*archive, "a");
  ASSERT_FALSE(third);
  EXPECT_EQ(xfl_error_text(third.error()), "the archive asks for more than 1024 MB in all");
  EXPECT_EQ(archive->budget, 50u);
}

TEST(XflArchive, LongNamesAreCutAtOpenButNotAtRead) {
  const std::string long_name = std::string(150, 'x') + "\xC3\xA9" + std::string(100, 'y');
  const std::string shown = std::string(150, 'x') + "\xC3\xA9" + std::string(49, 'y');
  EXPECT_EQ(open_text(zip({file("../" + long_name, "1")})),
            "'../" + shown.substr(0, shown.size() - 3) + "' points outside the document");
  EXPECT_EQ(read_text(zip({file(long_name, "1", 14)}), long_name),
            "'" + long_name + "' uses a zip feature this XFL reader can't read (LZMA compression)");
}

TEST(XflArchive, DocumentRoot) {
  using Kind = XflDocumentRoot::Kind;
  struct Case {
    std::vector<std::string> names;
    XflDocumentRoot expected;
  };
  const Case cases[] = {
      {{}, {Kind::Missing, {}}},
      {{"DOMDocument.xml", "b/DOMDocument.xml"}, {Kind::AtTop, {}}},
      {{"doc/DOMDocument.xml", "doc/LIBRARY/s.xml"}, {Kind::InFolder, {"doc"}}},
      {{"z/DOMDocument.xml", "a/DOMDocument.xml", "__MACOSX/DOMDocument.xml"},
       {Kind::Several, {"a", "z"}}},
      {{"a/b/DOMDocument.xml", "xDOMDocument.xml", "PublishSettings.xml"}, {Kind::Missing, {}}},
  };
  for (const Case& c : cases) {
    std::vector<ZipSpecEntry> entries;
    for (const std::string& n : c.names)
      entries.push_back(file(n, "<x/>"));
    const std::string bytes = zip(entries);
    const auto archive = xfl_open_archive(as_bytes(bytes));
    ASSERT_TRUE(archive);
    EXPECT_EQ(xfl_read_document(*archive), c.expected) << c.names.size();
  }
}

}  // namespace
}  // namespace kestrova
