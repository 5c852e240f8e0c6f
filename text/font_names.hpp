#pragma once
// Font names met in imported documents (PostScript face names, family names
// in any case or spacing, names with a style part, the generic device
// fonts) mapped to a catalogue family with bold and italic flags.

#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

struct FontCatalogue;

struct ImportedFontFace {
  std::string family;                           // the name to record on the text
  std::optional<std::string> catalogue_family;  // present when installed
  bool bold = false;
  bool italic = false;
};

struct ParsedFontName {
  std::string family;
  bool bold = false;
  bool italic = false;
};

// Never fails: an unknown font keeps a sensible family name.
ImportedFontFace font_face_from_name(const FontCatalogue& catalogue, std::string_view name);
// The first family whose key equals the name's key.
std::optional<std::string> find_family_by_key(const FontCatalogue& catalogue,
                                              std::string_view name);
// Splits a face name into its base family and style flags.
ParsedFontName parse_font_face_name(std::string_view name);
// The name without white space, in full Unicode lower case.
std::string font_name_key(std::string_view name);

}  // namespace kestrova
