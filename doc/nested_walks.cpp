#include "doc/nested_walks.hpp"

#include <variant>

#include "doc/document.hpp"

namespace kestrova {
namespace {

std::uint64_t mix(std::uint64_t x) {
  // SplitMix64's finaliser: ids are often consecutive, and the standard hash
  // of an integer is the integer itself.
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// Calls `use` for every Library item the timeline uses, down to depth 32.
template <class Use>
void walk_uses(const Timeline& timeline, std::uint32_t depth, Use& use) {
  if (depth > kMaxWalkDepth) return;
  for (const auto& layer : timeline.layers) {
    for (const auto& keyframe : layer->keyframes) {
      for (const auto& element : keyframe->elements) {
        if (const auto* instance = std::get_if<SymbolInstance>(&element->kind)) {
          use(LibraryItem{LibraryItemKind::symbol, instance->symbol});
        } else if (const auto* shape = std::get_if<Shape>(&element->kind)) {
          if (!shape->fill) continue;
          if (const auto* fill = std::get_if<BitmapFill>(&*shape->fill)) {
            use(LibraryItem{LibraryItemKind::bitmap, fill->bitmap});
          }
        } else if (const auto* group = std::get_if<Group>(&element->kind)) {
          walk_uses(group->members, depth + 1, use);
        }
      }
      if (keyframe->sound) use(LibraryItem{LibraryItemKind::sound, keyframe->sound->sound});
    }
  }
}

}  // namespace

std::size_t LibraryItemHash::operator()(const LibraryItem& item) const noexcept {
  return static_cast<std::size_t>(
      mix(item.id ^ (std::uint64_t{static_cast<std::uint8_t>(item.kind)} << 61)));
}

void walk_nested_timelines(const Timeline& timeline, LibraryUseCounts& counts,
                           std::uint32_t depth) {
  auto count = [&](LibraryItem item) { ++counts[item]; };
  walk_uses(timeline, depth, count);
}

void walk_nested_timelines_reached(const Timeline& timeline, LibraryItemSet& reached,
                                   std::vector<std::uint64_t>& to_visit, std::uint32_t depth) {
  auto mark = [&](LibraryItem item) {
    if (reached.insert(item).second && item.kind == LibraryItemKind::symbol) {
      to_visit.push_back(item.id);
    }
  };
  walk_uses(timeline, depth, mark);
}

}  // namespace kestrova
