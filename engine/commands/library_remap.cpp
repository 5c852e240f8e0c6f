#include "engine/commands/library_remap.hpp"

#include <variant>

#include "doc/document.hpp"

namespace kestrova {
namespace {

void remap(const std::unordered_map<std::uint64_t, std::uint64_t>& map, std::uint64_t& id) {
  const auto it = map.find(id);
  if (it != map.end()) id = it->second;
}

}  // namespace

void remap_element_refs(const LibraryIdMaps& maps, Element& element, std::uint32_t depth) {
  if (auto* shape = std::get_if<Shape>(&element.kind)) {
    if (maps.bitmaps.empty() || !shape->fill) return;
    if (auto* fill = std::get_if<BitmapFill>(&*shape->fill)) remap(maps.bitmaps, fill->bitmap);
  } else if (auto* instance = std::get_if<SymbolInstance>(&element.kind)) {
    if (!maps.symbols.empty()) remap(maps.symbols, instance->symbol);
  } else if (auto* group = std::get_if<Group>(&element.kind)) {
    if (depth < kRemapMaxDepth) remap_layer_refs(maps, group->members.layers, depth + 1);
  }
}

void remap_layer_refs(const LibraryIdMaps& maps, std::vector<Shared<Layer>>& layers,
                      std::uint32_t depth) {
  for (Shared<Layer>& layer_slot : layers) {
    Layer& layer = layer_make_mut(layer_slot);
    for (Shared<Keyframe>& kf_slot : layer.keyframes) {
      Keyframe& kf = keyframe_make_mut(kf_slot);
      for (Shared<Element>& element : kf.elements)
        remap_element_refs(maps, element_make_mut(element), depth);
      if (!maps.sounds.empty() && kf.sound) remap(maps.sounds, kf.sound->sound);
    }
  }
}

}  // namespace kestrova
