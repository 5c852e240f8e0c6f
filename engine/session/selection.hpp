#pragma once
// The selected elements of a session: (layer id, element id) pairs in the
// order they were selected, with a hash set beside the list for membership.
// Adding a pair that is already there never moves it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kestrova {

using SelectionPair = std::pair<std::uint64_t, std::uint64_t>;  // (layer id, element id)

struct SelectionPairHash {
  std::size_t operator()(const SelectionPair& pair) const noexcept;
};

using SelectionMembers = std::unordered_set<SelectionPair, SelectionPairHash>;

// Invariant: `entries` and `members` hold the same pairs, each once. Change
// them only through the operations below (or both together).
struct Selection {
  std::vector<SelectionPair> entries;
  SelectionMembers members;

  bool contains(std::uint64_t layer, std::uint64_t element) const {
    return members.contains({layer, element});
  }
  bool empty() const { return entries.empty(); }
  std::size_t size() const { return entries.size(); }
};

// Element ids that exist now, by layer id: what a selection is repaired
// against after undo, redo and every command.
using LiveElements = std::unordered_map<std::uint64_t, std::unordered_set<std::uint64_t>>;

Selection selection_of_one(std::uint64_t layer, std::uint64_t element);
Selection selection_from_ids(std::uint64_t layer, std::vector<std::uint64_t> ids);
Selection selection_from_id_slice(std::uint64_t layer, std::span<const std::uint64_t> ids);
void add_to_selection(Selection& selection, std::uint64_t layer, std::vector<std::uint64_t> ids);
void selection_extend(Selection& selection, std::uint64_t layer,
                      std::span<const std::uint64_t> ids);
// The ids of `first` and then those of `second`; either run may be empty.
void selection_extend_iter(Selection& selection, std::uint64_t layer,
                           std::span<const std::uint64_t> first,
                           std::span<const std::uint64_t> second);
// Drops every pair of `layer` whose element id is in `ids`; the rest keep
// their order.
void remove_from_selection(Selection& selection, std::uint64_t layer,
                           std::span<const std::uint64_t> ids);
// The keep-or-drop test of the view repair for one entry: keeps the pair
// when `live` still has its element; otherwise takes it out of `members`
// and answers false so the caller drops the entry from the list too.
bool retain_live_selection(SelectionMembers& members, const LiveElements& live,
                           const SelectionPair& pair);

}  // namespace kestrova
