#include "text/font_names.hpp"

#include <gtest/gtest.h>

#include <string>

#include "text/font_catalogue.hpp"

namespace kestrova {
namespace {

FaceRecord face(std::string family, std::string post_script, std::uint16_t weight,
                FaceStyle style = FaceStyle::normal) {
  FaceRecord r;
  if (!family.empty()) r.families = {std::move(family)};
  r.post_script_name = std::move(post_script);
  r.weight = weight;
  r.style = style;
  return r;
}

// Arial (regular and bold) and Times New Roman, no Helvetica.
FontCatalogue arial_and_times(bool with_inter = false) {
  FontIndex index;
  index.push_face(face("Arial", "ArialMT", 400));
  index.push_face(face("Arial", "Arial-BoldMT", 700));
  index.push_face(face("Arial", "Arial-ItalicMT", 400, FaceStyle::oblique));
  index.push_face(face("Times New Roman", "TimesNewRomanMT", 400));
  index.push_face(face("", "NamelessPS", 400));
  if (with_inter) index.push_face(face("Inter", "Inter-Regular", 400));
  return font_catalogue_build(std::move(index));
}

TEST(FontNames, ImportedNamesMapToCatalogueFamilies) {
  const FontCatalogue catalogue = arial_and_times();
  struct Case {
    std::string name;
    std::string family;
    std::optional<std::string> found;
    bool bold, italic;
  };
  const std::string long_name = "Helvetica" + std::string(250, 'x') + "-Bold";
  const Case cases[] = {
      {"ArialMT", "Arial", "Arial", false, false},
      {"Arial-BoldMT", "Arial", "Arial", true, false},
      {"arial-italicmt", "Arial", "Arial", false, true},  // PostScript names ignore ASCII case
      {"arial", "Arial", "Arial", false, false},
      {"ARIAL", "Arial", "Arial", false, false},
      {"A r i a l", "Arial", "Arial", false, false},
      {"TimesNewRomanPSMT", "Times New Roman", "Times New Roman", false, false},
      {"Helvetica-BoldOblique", "Helvetica", std::nullopt, true, true},
      {"Helvetica,Bold", "Helvetica", std::nullopt, true, false},
      {"Helvetica Bold", "Helvetica Bold", std::nullopt, false, false},
      {"_sans", "Arial", "Arial", false, false},
      {"_serif", "Times New Roman", "Times New Roman", false, false},
      {"_typewriter", "_typewriter", std::nullopt, false, false},
      {"_SANS", "_SANS", std::nullopt, false, false},  // generic names match exactly
      {" \t ", "", std::nullopt, false, false},
      {"-Bold", "", std::nullopt, true, false},
      {"NamelessPS", "Nameless", std::nullopt, false, false},
      {long_name, "Helvetica" + std::string(247, 'x'), std::nullopt, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ImportedFontFace f = font_face_from_name(catalogue, c.name);
    EXPECT_EQ(f.family, c.family);
    EXPECT_EQ(f.catalogue_family, c.found);
    EXPECT_EQ(f.bold, c.bold);
    EXPECT_EQ(f.italic, c.italic);
  }
  EXPECT_EQ(font_face_from_name(arial_and_times(true), "_sans").catalogue_family, "Inter");
}

TEST(FontNames, ParseFaceNames) {
  struct Case {
    std::string name;
    std::string family;
    bool bold, italic;
  };
  const Case cases[] = {
      {"ArialMT", "Arial", false, false},
      {"TimesNewRomanPSMT", "Times New Roman", false, false},
      {"ArialPSMT", "Arial", false, false},
      {"ArialMTPS", "Arial MT", false, false},
      {"PS", "PS", false, false},
      {"MT", "MT", false, false},
      {"Web2Print", "Web2 Print", false, false},
      {"iPhoneFont", "i Phone Font", false, false},
      {"\u00E9cole\u00C9t\u00E9", "\u00E9cole \u00C9t\u00E9", false, false},
      {"Foo-BlackItalic", "Foo", true, true},
      {"Foo-HeavyOblique", "Foo", true, true},
      {"Foo,Regular", "Foo", false, false},
      {"  Foo Bar  -Bold", "Foo Bar", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ParsedFontName p = parse_font_face_name(c.name);
    EXPECT_EQ(p.family, c.family);
    EXPECT_EQ(p.bold, c.bold);
    EXPECT_EQ(p.italic, c.italic);
  }
}

TEST(FontNames, KeysDropWhiteSpaceAndFoldCase) {
  EXPECT_EQ(font_name_key(" Noto\u00A0Sans\tCJK "), "notosanscjk");
  EXPECT_EQ(font_name_key("STRASSE \u1E9E"), "strasse\u00DF");
  const FontCatalogue catalogue = arial_and_times();
  EXPECT_EQ(find_family_by_key(catalogue, "timesnewroman"), "Times New Roman");
  EXPECT_EQ(find_family_by_key(catalogue, "   "), std::nullopt);
}

}  // namespace
}  // namespace kestrova
