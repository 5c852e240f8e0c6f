#include "engine/session/selection.hpp"

#include <algorithm>

namespace kestrova {
namespace {

// One 64-bit mix per id (the finaliser of splitmix64): element ids are small
// consecutive numbers, which an identity hash would cluster.
std::uint64_t mix64(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

void add_pair(Selection& selection, std::uint64_t layer, std::uint64_t element) {
  if (selection.members.insert({layer, element}).second) {
    selection.entries.emplace_back(layer, element);
  }
}

}  // namespace

std::size_t SelectionPairHash::operator()(const SelectionPair& pair) const noexcept {
  return static_cast<std::size_t>(mix64(pair.first ^ mix64(pair.second)));
}

Selection selection_of_one(std::uint64_t layer, std::uint64_t element) {
  Selection selection;
  add_pair(selection, layer, element);
  return selection;
}

Selection selection_from_ids(std::uint64_t layer, std::vector<std::uint64_t> ids) {
  return selection_from_id_slice(layer, ids);
}

Selection selection_from_id_slice(std::uint64_t layer, std::span<const std::uint64_t> ids) {
  Selection selection;
  selection_extend(selection, layer, ids);
  return selection;
}

void add_to_selection(Selection& selection, std::uint64_t layer, std::vector<std::uint64_t> ids) {
  selection_extend(selection, layer, ids);
}

void selection_extend(Selection& selection, std::uint64_t layer,
                      std::span<const std::uint64_t> ids) {
  for (const std::uint64_t id : ids)
    add_pair(selection, layer, id);
}

void selection_extend_iter(Selection& selection, std::uint64_t layer,
                           std::span<const std::uint64_t> first,
                           std::span<const std::uint64_t> second) {
  selection_extend(selection, layer, first);
  selection_extend(selection, layer, second);
}

void remove_from_selection(Selection& selection, std::uint64_t layer,
                           std::span<const std::uint64_t> ids) {
  if (ids.empty() || selection.entries.empty()) return;
  // Sorted once, so a long run against a long selection stays n log n.
  std::vector<std::uint64_t> sorted(ids.begin(), ids.end());
  std::sort(sorted.begin(), sorted.end());
  auto& entries = selection.entries;
  const auto doomed = [&](const SelectionPair& pair) {
    return pair.first == layer && std::binary_search(sorted.begin(), sorted.end(), pair.second);
  };
  auto first = std::find_if(entries.begin(), entries.end(), doomed);
  if (first == entries.end()) return;
  auto kept = first;
  for (auto it = first; it != entries.end(); ++it) {
    if (doomed(*it)) {
      selection.members.erase(*it);
    } else {
      *kept++ = *it;
    }
  }
  entries.erase(kept, entries.end());
}

bool retain_live_selection(SelectionMembers& members, const LiveElements& live,
                           const SelectionPair& pair) {
  const auto layer = live.find(pair.first);
  if (layer != live.end() && layer->second.contains(pair.second)) return true;
  members.erase(pair);
  return false;
}

}  // namespace kestrova
