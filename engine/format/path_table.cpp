#include "engine/format/path_table.hpp"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <unordered_map>
#include <utility>
#include <variant>

#include "doc/document.hpp"
#include "doc/document_walks.hpp"

namespace kestrova {
namespace {

using PathIndex = std::unordered_map<const Path*, std::size_t>;

struct PathTableCell {
  PathTableState state = PathTableState::none;
  bool scoped = false;
  bool sealed = false;
  std::vector<Shared<Path>> paths;
  PathIndex index;  // writing only

  void clear() {
    state = PathTableState::none;
    sealed = false;
    // Swapped out, so the cell is already none if a path's release re-enters.
    std::vector<Shared<Path>> old_paths;
    PathIndex old_index;
    old_paths.swap(paths);
    old_index.swap(index);
  }
};

thread_local PathTableCell t_table;

[[noreturn]] void path_table_fault(const char* what) {
  std::fprintf(stderr, "kestrova: path table misuse: %s\n", what);
  std::abort();
}

void add_path(const Shared<Path>& path, std::vector<Shared<Path>>& list, PathIndex& index) {
  if (!path) return;
  if (index.try_emplace(path.get(), list.size()).second) list.push_back(path);
}

void collect_paths(const Document& doc, std::vector<Shared<Path>>& list, PathIndex& index) {
  for (const Timeline* timeline : all_timelines(doc)) {
    for (const auto& layer : timeline->layers) {
      for (const auto& keyframe : layer->keyframes) {
        for (const auto& element : keyframe->elements) {
          if (const auto* shape = std::get_if<Shape>(&element->kind)) {
            if (shape->warp) add_path(shape->warp->rest, list, index);
            add_path(shape->path, list, index);
          } else if (const auto* text = std::get_if<Shared<TextBlock>>(&element->kind)) {
            if (*text) add_path((*text)->outline, list, index);
          }
        }
      }
    }
  }
}

constexpr std::string_view kTooManyPaths = "the document holds more paths than one file can list";

}  // namespace

PathTableState path_table_state() {
  return t_table.state;
}

std::vector<Shared<Path>> document_paths(const Document& doc) {
  std::vector<Shared<Path>> list;
  PathIndex index;
  collect_paths(doc, list, index);
  return list;
}

void path_table_reset(std::vector<Shared<Path>> paths) {
  if (t_table.scoped) path_table_fault("path_table_reset while a scope holds the table");
  t_table.clear();
  t_table.paths = std::move(paths);
  t_table.state = PathTableState::reading;
}

void path_table_clear() {
  if (t_table.scoped) path_table_fault("path_table_clear while a scope holds the table");
  t_table.clear();
}

std::string path_ref_out_of_range_message(std::uint64_t index) {
  return "path reference " + std::to_string(index) + " is out of range";
}

std::expected<Shared<Path>, std::string> path_table_resolve(std::uint64_t index) {
  const PathTableCell& table = t_table;
  if (table.state != PathTableState::reading) {
    return std::unexpected(std::string(kPathRefOutsideTable));
  }
  if (index >= table.paths.size()) return std::unexpected(path_ref_out_of_range_message(index));
  return table.paths[index];
}

std::expected<std::optional<std::uint32_t>, std::string> path_table_write_ref(
    const Shared<Path>& path) {
  PathTableCell& table = t_table;
  if (table.state != PathTableState::writing || !path) return std::nullopt;
  auto it = table.index.find(path.get());
  if (it == table.index.end()) {
    if (table.sealed) return std::unexpected(std::string(kPathNotInTable));
    it = table.index.emplace(path.get(), table.paths.size()).first;
    table.paths.push_back(path);
  }
  if (it->second > std::numeric_limits<std::uint32_t>::max()) {
    return std::unexpected(std::string(kTooManyPaths));
  }
  return static_cast<std::uint32_t>(it->second);
}

PathTableReadScope::PathTableReadScope(std::vector<Shared<Path>> paths) {
  if (t_table.scoped) path_table_fault("a second path table scope on one thread");
  t_table.clear();
  t_table.paths = std::move(paths);
  t_table.state = PathTableState::reading;
  t_table.scoped = true;
}

PathTableReadScope::~PathTableReadScope() {
  t_table.scoped = false;
  t_table.clear();
}

PathTableWriteScope::PathTableWriteScope(const Document& doc) {
  if (t_table.scoped) path_table_fault("a second path table scope on one thread");
  t_table.clear();
  // Claimed before collecting, so nothing can install a table meanwhile.
  t_table.scoped = true;
  try {
    collect_paths(doc, t_table.paths, t_table.index);
  } catch (...) {
    // No destructor runs for a scope whose constructor throws.
    t_table.scoped = false;
    t_table.clear();
    throw;
  }
  t_table.state = PathTableState::writing;
}

PathTableWriteScope::~PathTableWriteScope() {
  t_table.scoped = false;
  t_table.clear();
}

std::span<const Shared<Path>> PathTableWriteScope::seal() {
  t_table.sealed = true;
  return t_table.paths;
}

}  // namespace kestrova
