#pragma once
// What an import could not carry over exactly: fixed note texts, counted.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace kestrova {

// Ordered by plain byte comparison, as the summary lists them.
using ImportNotes = std::map<std::string, std::uint64_t, std::less<>>;

void add_import_note(ImportNotes& notes, std::string_view text);

namespace svg_note {
inline constexpr std::string_view kCssClip = "CSS clip shapes (drawn unclipped)";
inline constexpr std::string_view kCssMask = "CSS mask images (drawn unmasked)";
inline constexpr std::string_view kClipInMask = "clip paths and masks inside a mask (ignored)";
inline constexpr std::string_view kClipsPast250 =
    "clip paths and masks past 250 per drawing (drawn unclipped)";
inline constexpr std::string_view kClipOnClipContents =
    "clip paths on the contents of a clip path (ignored)";
inline constexpr std::string_view kSelfReference =
    "clip paths or masks that refer to themselves (ignored)";
inline constexpr std::string_view kCurvedInCurved =
    "curved clips inside curved clips (drawn with the inner one)";
inline constexpr std::string_view kLongDash = "dash patterns of more than 16 lengths (shortened)";
inline constexpr std::string_view kHtml = "embedded HTML";
inline constexpr std::string_view kFilters = "filters";
inline constexpr std::string_view kGradientStroke = "gradient strokes (drawn in one colour)";
inline constexpr std::string_view kGradientText = "gradient-filled text (drawn in one colour)";
inline constexpr std::string_view kImages = "images";
inline constexpr std::string_view kOutlinedText = "outlined text without a fill (left out)";
inline constexpr std::string_view kTooComplex = "parts of a drawing too complex to read (left out)";
inline constexpr std::string_view kPatternFill = "pattern or unknown fills";
inline constexpr std::string_view kPositionsInTspans =
    "per-character positions running into nested tspans (ignored there)";
inline constexpr std::string_view kShiftsInAnchored =
    "per-character shifts in centred or right-anchored text (approximate)";
inline constexpr std::string_view kDeepReferences = "references nested too deeply";
inline constexpr std::string_view kMissingClip =
    "references to missing clip paths (drawn unclipped)";
inline constexpr std::string_view kMissingElement = "references to missing elements";
inline constexpr std::string_view kMissingMask = "references to missing masks (drawn unmasked)";
inline constexpr std::string_view kSoftMaskEdge =
    "soft mask artwork crossing its mask's edge (kept whole)";
inline constexpr std::string_view kSkewedGradient = "stretched or skewed gradients (approximated)";
inline constexpr std::string_view kTextStroke = "strokes on text (left out)";
inline constexpr std::string_view kStyleSheets = "style sheets (inline styles are read)";
inline constexpr std::string_view kNoFonts = "text (no fonts on this computer)";
inline constexpr std::string_view kTextAfterPath =
    "text after a text path (placed at the text's start)";
inline constexpr std::string_view kLongText = "text cut to 100,000 characters per block";
inline constexpr std::string_view kMissingTextPath =
    "text on a path whose path is missing (drawn on a line)";
inline constexpr std::string_view kMixedStyles = "text with mixed styles (drawn in its main style)";
inline constexpr std::string_view kTextLines = "underlined or struck-through text (lines left out)";
inline constexpr std::string_view kUnreadablePaths = "unreadable paths";
inline constexpr std::string_view kVerticalText = "vertical text (drawn horizontal)";
}  // namespace svg_note

// "<name> elements", for an element the shape builder does not know.
std::string unknown_element_note(std::string_view name);

}  // namespace kestrova
