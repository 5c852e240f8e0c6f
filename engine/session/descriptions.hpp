#pragma once
// Small writers that turn one document record into text, JSON or a matrix:
// an element's label for dialogs, a colour effect for command answers, one
// recovery session for the recovery listing, and a shape fill's matrix for
// the Gradient Transform handles. None of them changes anything or fails.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/json.hpp"
#include "doc/color_effect.hpp"
#include "geom/affine.hpp"

namespace kestrova {

struct Document;
struct Element;

// Characters of a text's first line that its label shows.
inline constexpr std::size_t kLabelTextChars = 24;

// "Shape", "Group", "Camera", "Movie clip: Ball", "Text: Hello…", ...; a
// named element reads "hero (Graphic: Hero)".
std::string element_kind_label(const Document& document, const Element& element);

// "style" and the members of that style, percentages and 0..255 offsets
// rounded to two decimals in single precision.
Json color_effect_to_json(const ColorEffect& effect);

// One autosaved session as the recovery listing found it.
struct RecoveryEntry {
  std::string session;
  std::filesystem::path document;  // the session's copy of the document
  std::string name;
  std::optional<std::filesystem::path> original;  // none: never saved to a file
  std::uint64_t saved_at = 0;                     // seconds since 1970 UTC
  std::uint32_t frames = 0;
  std::uint64_t scenes = 0;
  std::string app;
  std::uint64_t bytes = 0;  // size on disk when listed
};

// The listing object; "original_newer" asks the file system whether the
// original file changed after the copy was saved.
Json recovery_session_json(const RecoveryEntry& entry);

// The shape's gradient or bitmap fill matrix in the coordinates the shape is
// placed in; none for other elements, other fills and missing bitmaps.
std::optional<Affine> element_fill_matrix(const Document& document, const Element& element);

}  // namespace kestrova
