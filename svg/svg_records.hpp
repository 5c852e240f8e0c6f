#pragma once
// The records every step of an SVG import works on: the state of one
// import, the elements it builds, the clip and mask regions, and the result
// handed to the file commands.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/shared.hpp"
#include "doc/document.hpp"
#include "geom/affine.hpp"
#include "geom/vec2.hpp"
#include "svg/import_notes.hpp"

namespace kestrova {

struct SvgNode;
struct FontCatalogue;

// A font name's answer from the catalogue.
struct SvgFontAnswer {
  std::string family;
  bool bold = false;
  bool italic = false;
};

struct ImportedElement {
  std::string name;  // at most 128 characters
  ElementKind kind;  // a Shape or a text block
  Affine transform;  // into drawing coordinates
  float opacity = 1;
};

// A clip or mask region, shared and never changed once made.
struct ClipGroup {
  std::string key;
  std::string name;
  std::vector<ImportedElement> shapes;
  std::optional<std::vector<Vec2>> polygon;  // the region as one convex polygon
  Rect bounds;
  std::uint8_t mode = 0;  // 0 clip, 1 alpha mask, 2 luminance mask
};
using ClipGroupRef = std::shared_ptr<const ClipGroup>;

struct ClippedElement {
  ImportedElement element;
  std::vector<ClipGroupRef> clips;  // innermost first
};

struct SvgImportMask {
  std::string name;
  std::vector<ImportedElement> shapes;
  std::uint8_t mode = 0;
};

struct SvgImportRun {
  std::vector<ImportedElement> elements;
  std::optional<SvgImportMask> mask;
};

struct SvgImport {
  std::vector<SvgImportRun> runs;
  std::optional<std::string> fallback_family;
  ImportNotes notes;
  std::set<std::string> missing_fonts;
  float width = 0;
  float height = 0;
};

// What one parsed shape element gives; kept per element so that references
// to the same element share the work and the path.
struct SvgShapeMemo {
  bool drawn = false;
  bool unreadable = false;
  Shared<Path> path;
  bool fillable = true;
  Rect bounds;
};

inline constexpr std::uint64_t kSvgImportWorkBudget = 20'000'000;

struct SvgImporter {
  std::vector<ClippedElement> output;
  ImportNotes notes;
  std::optional<std::string> fallback_family;
  std::set<std::string> missing_fonts;
  std::unordered_map<std::string_view, const SvgNode*> ids;
  std::vector<const SvgNode*> reference_stack;  // clip paths and masks being expanded
  float viewport_width = 300;
  float viewport_height = 150;
  std::uint64_t elements_entered = 0;
  // Work done over the whole import: path commands read and clip contents
  // visited. References multiply elements, so this bounds the import.
  std::uint64_t work = 0;
  bool out_of_work = false;
  std::unordered_map<const SvgNode*, SvgShapeMemo> shapes;
  std::unordered_map<std::string, ClipGroupRef> clip_cache;
  const FontCatalogue* fonts = nullptr;
  std::unordered_map<std::string, std::optional<SvgFontAnswer>> font_cache;

  // Counts `units` of work; false once the budget is spent, after adding
  // the complexity note once.
  bool spend(std::uint64_t units);
};

void build_id_index(const SvgNode& element,
                    std::unordered_map<std::string_view, const SvgNode*>& index, int depth);
std::string_view local_name(std::string_view name);
std::string element_name(const SvgNode& element);
std::optional<float> parse_finite_length(std::optional<std::string_view> text, double percent_base);
// The reference text of an href or xlink:href attribute, leading '#' removed.
std::optional<std::string_view> svg_href(const SvgNode& element);

}  // namespace kestrova
