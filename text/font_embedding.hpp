#pragma once
// What an export needs to draw one face's glyphs without the viewer's
// fonts: the face's embedding permission, its vertical metrics and the
// outline and advance of every distinct character of a text, all at 1000
// units per em.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "geom/path.hpp"

namespace kestrova {

struct FontCatalogue;

enum class EmbedPermission : std::uint8_t { Allowed = 0, WholeFontOnly = 1, NotAllowed = 2 };

// From the OS/2 fsType bits.
EmbedPermission embed_permission(std::uint16_t fs_type);

struct EmbeddedGlyph {
  Path outline;  // y down, around the pen position
  std::uint32_t code_point = 0;
  float advance = 0;
};

struct FontEmbedding {
  std::string family;
  std::vector<EmbeddedGlyph> glyphs;  // in order of first use in the text
  std::uint64_t missing = 0;          // distinct characters without a glyph
  float ascent = 0;
  float line_height = 0;
  EmbedPermission permission = EmbedPermission::Allowed;
};

// Characters read per text that are not controls, and glyphs listed.
inline constexpr std::size_t kEmbedCharBudget = 4096;
inline constexpr std::size_t kMaxEmbeddedGlyphs = 1024;

std::optional<FontEmbedding> font_embedding_data(const FontCatalogue& catalogue,
                                                 std::string_view family, bool bold, bool italic,
                                                 std::string_view text);
std::optional<FontEmbedding> collect_embedding_glyphs(std::span<const std::uint8_t> bytes,
                                                      std::uint32_t face_index,
                                                      std::string_view family,
                                                      std::string_view text);

}  // namespace kestrova
