#pragma once
// Finds an installed face that draws a character the studio's interface
// fonts cannot, and hands over a copy of its font file.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestrova {

struct FontCatalogue;

struct FallbackFace {
  std::string family;
  std::vector<std::uint8_t> data;  // the whole font file
  std::uint32_t face_index = 0;
};

// Faces tried per search, preferred ones included.
inline constexpr std::size_t kFallbackFinderBudget = 4096;

// The preferred families first (each by its face of weight nearest 400),
// then every upright regular-like face in byte order of family name. Files
// larger than `size_limit` bytes are passed over.
std::optional<FallbackFace> find_fallback_face(const FontCatalogue& catalogue, char32_t c,
                                               std::span<const std::string> preferred,
                                               std::uint64_t size_limit);

}  // namespace kestrova
