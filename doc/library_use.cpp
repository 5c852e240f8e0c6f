#include "doc/library_use.hpp"

#include "doc/document.hpp"

namespace kestrova {

LibraryUseCounts library_use_counts(const Document& doc) {
  LibraryUseCounts counts;
  for (const auto& scene : doc.scenes)
    walk_nested_timelines(scene->timeline, counts, 0);
  for (const auto& symbol : doc.library)
    walk_nested_timelines(symbol->timeline, counts, 0);
  if (doc.data) {
    for (const Binding& binding : doc.data->bindings)
      ++counts[LibraryItem{LibraryItemKind::data, binding.table}];
  }
  return counts;
}

std::vector<LibraryItem> unreached_library_items(const Document& doc) {
  LibraryItemSet reached;
  std::vector<std::uint64_t> to_visit;
  for (const auto& symbol : doc.library) {
    if (!symbol->linkage) continue;
    if (reached.insert({LibraryItemKind::symbol, symbol->id}).second)
      to_visit.push_back(symbol->id);
  }
  for (const auto& scene : doc.scenes)
    walk_nested_timelines_reached(scene->timeline, reached, to_visit, 0);

  // Each symbol enters the list once, when first marked, so every timeline
  // is walked at most once however many instances there are.
  std::unordered_map<std::uint64_t, const Symbol*> by_id;
  by_id.reserve(doc.library.size());
  for (const auto& symbol : doc.library)
    by_id.try_emplace(symbol->id, symbol.get());
  while (!to_visit.empty()) {
    const std::uint64_t id = to_visit.back();
    to_visit.pop_back();
    const auto it = by_id.find(id);
    if (it != by_id.end())
      walk_nested_timelines_reached(it->second->timeline, reached, to_visit, 0);
  }
  if (doc.data) {
    for (const Binding& binding : doc.data->bindings)
      reached.insert({LibraryItemKind::data, binding.table});
  }

  return unreached_library_items(doc, reached);
}

std::vector<LibraryItem> unreached_library_items(const Document& doc,
                                                 const LibraryItemSet& reached) {
  std::vector<LibraryItem> out;
  const auto list = [&](const auto& entries, LibraryItemKind kind) {
    for (const auto& entry : entries) {
      if (!reached.contains({kind, entry->id})) out.push_back({kind, entry->id});
    }
  };
  list(doc.library, LibraryItemKind::symbol);
  list(doc.bitmaps, LibraryItemKind::bitmap);
  list(doc.sounds, LibraryItemKind::sound);
  if (doc.data) list(doc.data->tables, LibraryItemKind::data);
  return out;
}

}  // namespace kestrova
