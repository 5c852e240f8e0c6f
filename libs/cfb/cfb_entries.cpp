#include <algorithm>
#include <utility>

#include "libs/cfb/cfb_chain.hpp"
#include "libs/cfb/compound_file.hpp"

namespace kestrova {

std::vector<std::uint32_t> cfb_walk_entries(const CompoundFile& file) {
  std::vector<std::uint32_t> order;
  if (file.entries.empty()) return order;
  order.reserve(file.entries.size());
  std::vector<std::uint32_t> stack(file.entries[0].children.rbegin(),
                                   file.entries[0].children.rend());
  while (!stack.empty()) {
    const std::uint32_t index = stack.back();
    stack.pop_back();
    order.push_back(index);
    const auto& children = file.entries[index].children;
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return order;
}

std::optional<std::string> cfb_entry_paths(const CompoundFile& file, std::uint64_t entry_index) {
  if (entry_index >= file.entries.size()) return std::nullopt;
  if (entry_index == 0) return std::string();
  std::vector<std::uint32_t> chain = {static_cast<std::uint32_t>(entry_index)};
  for (auto parent = file.entries[entry_index].parent; parent != 0;
       parent = file.entries[*parent].parent) {
    if (!parent || chain.size() > file.entries.size()) return std::nullopt;
    chain.push_back(*parent);
  }
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty() || it != chain.rbegin()) path += '/';
    path += file.entries[*it].name;
  }
  return path;
}

CfbPathTotals cfb_path_totals(const CompoundFile& file) {
  CfbPathTotals totals;
  if (file.entries.empty()) return totals;
  // Each entry's path length and depth follow from its parent's, which the
  // pre-order walk has always met first.
  std::vector<std::uint64_t> length(file.entries.size(), 0), depth(file.entries.size(), 0);
  for (std::uint32_t index : cfb_walk_entries(file)) {
    const std::uint32_t parent = *file.entries[index].parent;
    const std::uint64_t name = file.entries[index].name.size();
    length[index] = parent == 0 ? name : length[parent] + 1 + name;
    depth[index] = depth[parent] + 1;
    totals.path_bytes += length[index];
    totals.max_depth = std::max(totals.max_depth, depth[index]);
  }
  return totals;
}

std::string cfb_error_text(const CfbError& error) {
  switch (error.kind) {
    case CfbErrorKind::NotCompound:
      return "not a compound file";
    case CfbErrorKind::Invalid:
      return "invalid compound file: " + error.sentence;
    case CfbErrorKind::NoEntry:
      return "no entry " + cfb_quoted(error.sentence);
    case CfbErrorKind::Limit:
      return "compound file limit exceeded: " + error.sentence;
  }
  return {};
}

}  // namespace kestrova
