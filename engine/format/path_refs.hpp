#pragma once
// Path references of the document file: a shape's, warp's or text's path is
// an index into the file's `paths` list (resolved through this thread's path
// table), path-data text, or the command list of older files. Self-contained
// paths (the `paths` entries themselves, text paths, motion paths) take only
// the last two forms.

#include <cstddef>
#include <string_view>

#include "base/shared.hpp"
#include "geom/path.hpp"

namespace kestrova {

class Cursor;
struct Content;

inline constexpr std::string_view kPathReprMismatch =
    "data did not match any variant of untagged enum Repr";
inline constexpr std::string_view kPathTooLong = "path is too long";
// Most commands the older command-list form may hold.
inline constexpr std::size_t kMaxLegacyPathCommands = 4'000'000;

// Any of the three forms. An index gives the table's own shared record; text
// and command lists give a new record of their own. Every refusal but the
// table's own two reads kPathReprMismatch.
Shared<Path> resolve_path_ref(Cursor& c);
// Path-data text (refused with the parser's message) or the command list
// (refused with kPathTooLong past the limit); anything else, numbers
// included, kPathReprMismatch.
Path doc_read_repr(Cursor& c);
// Null: none; anything else as doc_read_repr, shared.
Shared<Path> doc_read_opt_repr(Cursor& c);
// One entry of the envelope's `paths`.
Shared<Path> doc_read_path_entry(Cursor& c);
// The command-list form `{"cmds": [...]}` from a buffered value.
Path doc_read_legacy_path(const Content& value);

}  // namespace kestrova
