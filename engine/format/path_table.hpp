#pragma once
// The path table: per-thread state through which the element readers and
// writers of the document file reach the file's `paths` list without it
// being passed down through every one of them. A file stores each distinct
// shared path once, in `paths`; every shape, warp and text outline refers to
// it by index.
//
// Use it through the scopes. A scope installs the table on construction and
// clears it on destruction, also when the read or write fails or throws, so
// a reused worker thread never resolves indices against a table that a
// failed file left behind. A second scope on a thread that already holds one
// is a program fault and stops the program.
//
// Saving: the writer opens a PathTableWriteScope, which collects the
// document's paths (document_paths) and keeps the table open. It then
// either
//  - writes `document` into a side buffer first, taking each path's index
//    from path_table_write_ref (a path the collection missed is appended,
//    so the same walk that writes also collects), then calls seal() and
//    writes `paths` from its result ahead of that buffer; or
//  - calls seal() at once, writes `paths`, then writes `document`.
// After seal() a path that the table does not hold makes
// path_table_write_ref fail, and the save must stop there, before any file
// is touched: an index past `paths` is never written.
//
// Reading: the reader opens a PathTableReadScope holding the paths it read
// from `paths` before it reads `document`; path_table_resolve gives each
// index's path.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/shared.hpp"
#include "geom/path.hpp"

namespace kestrova {

struct Document;

enum class PathTableState : std::uint8_t {
  none,     // no file on this thread: writers put paths in place, indices don't resolve
  reading,  // a file's `paths`, resolved by index
  writing,  // the paths of the document being saved, by identity
};

PathTableState path_table_state();

// The distinct shared paths of the document in order of first use: scene
// timelines, symbol timelines, then the timelines nested in groups; in each,
// a warp's rest path before its shape's own path, and text outlines. Paths
// are told apart by identity, not content.
std::vector<Shared<Path>> document_paths(const Document& doc);

// Makes this thread's table a reading table holding `paths`, dropping what
// it held. Outside a scope only.
void path_table_reset(std::vector<Shared<Path>> paths);
// Makes this thread's table none. Outside a scope only.
void path_table_clear();

inline constexpr std::string_view kPathRefOutsideTable = "path reference outside a path table";
// "path reference {index} is out of range".
std::string path_ref_out_of_range_message(std::uint64_t index);

// The path at `index` of the reading table: the same shared record for
// every reference to it. Fails with kPathRefOutsideTable when no reading
// table is installed, and with the out-of-range message past its end.
std::expected<Shared<Path>, std::string> path_table_resolve(std::uint64_t index);

inline constexpr std::string_view kPathNotInTable =
    "a path of the document was left out of the file's path list";

// What a writer puts out for `path`: its index while a writing table is
// installed; none (write the path in place) with no table, while reading,
// or for a null path. Fails with kPathNotInTable when the table has been
// sealed and does not hold the path.
std::expected<std::optional<std::uint32_t>, std::string> path_table_write_ref(
    const Shared<Path>& path);

class PathTableReadScope {
 public:
  explicit PathTableReadScope(std::vector<Shared<Path>> paths);
  ~PathTableReadScope();
  PathTableReadScope(const PathTableReadScope&) = delete;
  PathTableReadScope& operator=(const PathTableReadScope&) = delete;
};

class PathTableWriteScope {
 public:
  explicit PathTableWriteScope(const Document& doc);
  ~PathTableWriteScope();
  PathTableWriteScope(const PathTableWriteScope&) = delete;
  PathTableWriteScope& operator=(const PathTableWriteScope&) = delete;

  // The list to write as `paths`, valid while the scope lives. From here on
  // the table takes no new path.
  std::span<const Shared<Path>> seal();
};

}  // namespace kestrova
