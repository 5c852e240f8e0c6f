#pragma once
// Rewriting the library references of pasted content whose symbols, bitmaps
// and sounds came along under new ids.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/shared.hpp"

namespace kestrova {

struct Element;
struct Layer;

// Old id to new id, by kind; an empty map means that kind needs no rewriting.
struct LibraryIdMaps {
  std::unordered_map<std::uint64_t, std::uint64_t> symbols;
  std::unordered_map<std::uint64_t, std::uint64_t> bitmaps;
  std::unordered_map<std::uint64_t, std::uint64_t> sounds;
};

// Groups nested deeper than this keep their old references.
inline constexpr std::uint32_t kRemapMaxDepth = 32;

// A bitmap fill's bitmap, an instance's symbol, and a group's members (below
// depth 32). Ids the maps do not hold stay. Shared records are copied first.
void remap_element_refs(const LibraryIdMaps& maps, Element& element, std::uint32_t depth = 0);

// Every element of every keyframe, and each keyframe's frame sound.
void remap_layer_refs(const LibraryIdMaps& maps, std::vector<Shared<Layer>>& layers,
                      std::uint32_t depth = 0);

}  // namespace kestrova
