#pragma once
// SVG text: positioned chunks read from a text element, laid out as
// editable document text blocks with the program's fonts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/shared.hpp"
#include "geom/affine.hpp"
#include "geom/path.hpp"
#include "svg/svg_style.hpp"

namespace kestrova {

struct SvgImporter;
struct SvgNode;
struct ImportedElement;

inline constexpr std::uint64_t kSvgChunkChars = 100'000;
inline constexpr std::size_t kSvgTextChunks = 10'000;

struct StyledRun {
  std::string text;
  SvgStyle style;
};

struct ChunkPath {
  Path path;
  float offset = 0;
  bool flip = false;
};

struct TextChunk {
  std::vector<StyledRun> runs;
  std::optional<ChunkPath> path;
  std::uint64_t char_count = 0;
  float x = 0, y = 0, rotation = 0;
  bool continues = false;
  std::uint8_t anchor = 0;
};

struct TextImportFlags {
  bool nested_positions = false, missing_path = false, after_path = false, shifts = false;
  bool decoration = false, vertical = false, cut = false;
};

// False when the chunk limit stopped the reading of `element`.
bool collect_text_chunks(SvgImporter& importer, const SvgNode& element, const SvgStyle& style,
                         std::vector<TextChunk>& chunks, TextImportFlags& flags, int depth);
std::vector<float> read_length_list(const SvgNode& element, std::string_view name,
                                    double percent_base);

std::vector<ImportedElement> import_svg_text(SvgImporter& importer, const SvgNode& element,
                                             const Affine& transform, const SvgStyle& style,
                                             float opacity);

// "_sans", "_serif", "_typewriter" for the generic CSS family names.
std::optional<std::string_view> generic_font_family(std::string_view name);

}  // namespace kestrova
