#include "text/font_catalogue.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "text/font_caches.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

FaceRecord named_face(std::string family, std::uint16_t weight = 400,
                      FaceStyle style = FaceStyle::normal, std::uint16_t width = kFaceWidthNormal) {
  FaceRecord r;
  r.families = {std::move(family)};
  r.weight = weight;
  r.style = style;
  r.width = width;
  r.source = {FaceSource::Kind::file, nullptr, kDejaVuSans};
  return r;
}

FontCatalogue catalogue_of(const std::vector<std::string>& families) {
  FontIndex index;
  for (const std::string& f : families)
    index.push_face(named_face(f));
  return font_catalogue_build(std::move(index));
}

// A private folder, removed with the object.
struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "kestrova-fonts-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path); }
};

TEST(FontCatalogue, ReadsNamesWeightAndStyleOfFixtureFaces) {
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "noto.fonts");
  // Expected values as fc-scan reports them for these files.
  struct Case {
    std::string post_script;
    std::string family;
    std::uint16_t weight;
    FaceStyle style;
  };
  const Case cases[] = {
      {"NotoSans-Regular", "Noto Sans", 400, FaceStyle::normal},
      {"NotoSans-Bold", "Noto Sans", 700, FaceStyle::normal},
      {"NotoSans-Italic", "Noto Sans", 400, FaceStyle::italic},
      {"NotoSans-BoldItalic", "Noto Sans", 700, FaceStyle::italic},
      {"NotoSansHebrew-Regular", "Noto Sans Hebrew", 400, FaceStyle::normal},
      {"NotoSansArabic-Regular", "Noto Sans Arabic", 400, FaceStyle::normal},
  };
  const auto faces = catalogue.index.faces();
  ASSERT_EQ(faces.size(), std::size(cases));
  for (std::size_t i = 0; i < faces.size(); ++i) {
    SCOPED_TRACE(cases[i].post_script);
    EXPECT_EQ(faces[i].post_script_name, cases[i].post_script);
    ASSERT_FALSE(faces[i].families.empty());
    EXPECT_EQ(faces[i].families.front(), cases[i].family);
    EXPECT_EQ(faces[i].weight, cases[i].weight);
    EXPECT_EQ(faces[i].style, cases[i].style);
  }
  EXPECT_EQ(catalogue.families,
            (std::vector<std::string>{"Noto Sans", "Noto Sans Arabic", "Noto Sans Hebrew"}));
}

TEST(FontCatalogue, FamilyListSortsIgnoringCaseAndDropsOnlyNeighbouringDuplicates) {
  struct Case {
    std::vector<std::string> loaded;
    std::vector<std::string> families;
  };
  const Case cases[] = {
      {{"Arial", "Arial", "ARIAL"}, {"Arial", "ARIAL"}},
      {{"Arial", "ARIAL", "Arial"}, {"Arial", "ARIAL", "Arial"}},
      {{"zapf", "Arial", ".Hidden", "Ärger", "beta"}, {"Arial", "beta", "zapf", "Ärger"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(catalogue_of(c.loaded).families, c.families);
}

TEST(FontCatalogue, DotFamiliesStayQueryable) {
  const FontCatalogue catalogue = catalogue_of({".SF Hidden", "Arial"});
  EXPECT_EQ(catalogue.families, std::vector<std::string>{"Arial"});
  EXPECT_TRUE(catalogue.index.query(".SF Hidden", 400, kFaceWidthNormal, FaceStyle::normal));
}

TEST(FontCatalogue, ResolvesFamilyNames) {
  struct Case {
    std::vector<std::string> families;
    std::string request;
    std::optional<std::string> resolved;
  };
  const Case cases[] = {
      {{"Arial", "Zapf"}, " arial ", "Arial"},
      {{"Arial", "Zapf"}, "ZAPF", "Zapf"},
      {{"Arial", "Zapf"}, "", "Arial"},                  // first present default
      {{"Arial", "Zapf"}, " \u3000\t", "Arial"},         // all white space
      {{"Arial", "Inter", "Zapf"}, "Missing", "Inter"},  // defaults in their order
      {{"Zapf", "abc", "Courier"}, "Missing", "abc"},    // alphabetically first
      {{"Arial"}, "arialmt", "Arial"},                   // no key matching here
      {{}, "Arial", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    EXPECT_EQ(resolve_font_family_name(catalogue_of(c.families), c.request), c.resolved);
  }
}

TEST(FontCatalogue, QueryPicksWidthThenStyleThenWeight) {
  using enum FaceStyle;
  struct Face {
    std::uint16_t weight;
    FaceStyle style;
    std::uint16_t width;
  };
  struct Case {
    std::vector<Face> faces;
    std::uint16_t weight;
    FaceStyle style;
    std::uint16_t width;
    std::uint32_t expected;  // slot of the chosen face
  };
  const Case cases[] = {
      {{{400, normal, 5}, {700, normal, 5}}, 700, normal, 5, 1},
      {{{400, normal, 5}}, 700, italic, 5, 0},                     // nearest when absent
      {{{400, normal, 5}, {400, oblique, 5}}, 400, italic, 5, 1},  // oblique before normal
      {{{400, italic, 5}, {400, oblique, 5}}, 400, normal, 5, 1},  // oblique before italic
      {{{300, normal, 5}, {500, normal, 5}}, 400, normal, 5, 1},   // 500 first for 400
      {{{300, normal, 5}, {600, normal, 5}}, 400, normal, 5, 0},   // then lighter
      {{{300, normal, 5}, {600, normal, 5}}, 700, normal, 5, 1},   // heavier first
      {{{100, normal, 5}, {300, normal, 5}}, 700, normal, 5, 1},   // else heaviest below
      {{{700, normal, 3}, {400, normal, 7}}, 400, normal, 5, 0},   // narrower first
      {{{700, normal, 7}, {400, normal, 3}}, 400, normal, 6, 0},   // wider first
      {{{400, normal, 5}, {400, normal, 5}}, 400, normal, 5, 0},   // first in index order
  };
  for (const Case& c : cases) {
    FontIndex index;
    for (const Face& f : c.faces)
      index.push_face(named_face("Fam", f.weight, f.style, f.width));
    const auto id = index.query("Fam", c.weight, c.width, c.style);
    ASSERT_TRUE(id);
    EXPECT_EQ(id->slot, c.expected);
  }
  FontIndex index;
  index.push_face(named_face("Fam"));
  EXPECT_FALSE(index.query("fam", 400, 5, FaceStyle::normal));  // names match exactly
}

TEST(FontCatalogue, FolderLoaderTakesFontExtensionsAndSkipsBadFiles) {
  if (!fs::exists(kDejaVuSans)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  TempDir dir;
  fs::create_directories(dir.path / "sub");
  fs::copy_file(kDejaVuSans, dir.path / "a.TTF");
  fs::copy_file(kDejaVuSans, dir.path / "sub" / "b.otf");
  fs::copy_file(kDejaVuSans, dir.path / "c.Ttf");  // mixed case: not a font name
  {
    std::ofstream garbage(dir.path / "garbage.ttf", std::ios::binary);
    garbage << std::string(4096, 'x');
    std::ifstream whole(kDejaVuSans, std::ios::binary);
    std::string head(2000, '\0');
    whole.read(head.data(), static_cast<std::streamsize>(head.size()));
    std::ofstream truncated(dir.path / "truncated.ttf", std::ios::binary);
    truncated << head;
    std::ofstream empty(dir.path / "empty.ttf");
  }
  // A sparse file past the size limit is passed over without being read.
  std::ofstream(dir.path / "huge.ttf").put('x');
  fs::resize_file(dir.path / "huge.ttf", kMaxFontFileBytes + 1);
  fs::create_directory_symlink(dir.path, dir.path / "sub" / "loop");
  fs::create_symlink(dir.path / "a.TTF", dir.path / "link.ttf");  // the same file again

  FontIndex index;
  EXPECT_EQ(index.load_fonts_dir(dir.path.string()), 2u);
  ASSERT_EQ(index.faces().size(), 2u);
  EXPECT_EQ(index.faces()[0].source.path, (dir.path / "a.TTF").string());
  EXPECT_EQ(index.faces()[1].source.path, (dir.path / "sub" / "b.otf").string());
  EXPECT_EQ(index.load_fonts_dir((dir.path / "missing").string()), 0u);
}

TEST(FontCatalogue, FaceDataOfDeletedFileGivesNone) {
  if (!fs::exists(kDejaVuSans)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  TempDir dir;
  const fs::path copy = dir.path / "DejaVuSans.ttf";
  fs::copy_file(kDejaVuSans, copy);
  FontIndex index;
  ASSERT_EQ(index.load_font_file(copy.string()), 1u);
  const FontCatalogue catalogue = font_catalogue_build(std::move(index));
  const FaceId id = catalogue.index.faces()[0].id;
  const auto read = [](FaceBytes bytes, std::uint32_t face_index) {
    return bytes.size() + face_index;
  };
  EXPECT_EQ(with_face_data(catalogue, id, read), fs::file_size(copy));
  fs::remove(copy);
  EXPECT_EQ(with_face_data(catalogue, id, read), std::nullopt);
  EXPECT_EQ(with_face_data(catalogue, FaceId{0, id.version + 1}, read), std::nullopt);  // stale
}

TEST(FontCatalogue, LoadsRegisteredDataThenTheFontsFolderThenSystemFonts) {
  if (!fs::exists(kDejaVuSans)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  std::ifstream in(kDejaVuSans, std::ios::binary);
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                           std::istreambuf_iterator<char>());
  register_font_data({bytes});
  register_font_data({});  // too late: the first list stays
  TempDir dir;
  fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", dir.path / "mono.ttf");
  ::setenv("KESTROVA_FONTS_DIR", dir.path.c_str(), 1);
  const FontCatalogue catalogue = load_font_catalogue();
  ::unsetenv("KESTROVA_FONTS_DIR");
  const auto faces = catalogue.index.faces();
  ASSERT_GE(faces.size(), 2u);
  EXPECT_EQ(faces[0].source.kind, FaceSource::Kind::shared_data);
  EXPECT_EQ(faces[0].post_script_name, "DejaVuSans");
  EXPECT_EQ(faces[1].source.path, (dir.path / "mono.ttf").string());
  EXPECT_EQ(faces[1].families.front(), "DejaVu Sans Mono");
  // The system scan comes last and finds the packaged copy of DejaVu Sans.
  EXPECT_TRUE(std::any_of(faces.begin() + 2, faces.end(),
                          [](const FaceRecord& f) { return f.source.path == kDejaVuSans; }));
}

TEST(FontCatalogue, SharedDataIsReadInPlace) {
  if (!fs::exists(kDejaVuSans)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  std::ifstream in(kDejaVuSans, std::ios::binary);
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                           std::istreambuf_iterator<char>());
  FontIndex index;
  ASSERT_EQ(index.load_font_data(bytes), 1u);
  EXPECT_EQ(index.load_font_data(std::make_shared<std::vector<std::uint8_t>>(100, 0)), 0u);
  const FontCatalogue catalogue = font_catalogue_build(std::move(index));
  EXPECT_EQ(catalogue.families, std::vector<std::string>{"DejaVu Sans"});
  const auto data = with_face_data(catalogue, catalogue.index.faces()[0].id,
                                   [](FaceBytes b, std::uint32_t) { return b.data(); });
  EXPECT_EQ(data, bytes->data());
  EXPECT_EQ(font_catalogue_stats(catalogue).files_mapped, 0u);
}

}  // namespace
}  // namespace kestrova
