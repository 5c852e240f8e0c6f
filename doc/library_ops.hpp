#pragma once
// The Library's shared rules: looking entries up, checking and numbering
// names, walking and bounding folder chains, moving entries, turning an
// imported folder path into folders and duplicating symbols. Also the
// helpers those rules and the group expansion rest on: name checks, the
// timeline copy with fresh ids and the collection of placed group members.
//
// Lookups never fail: an unknown reference gives none, an empty text or
// false. The commands word the refusals with the messages below.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/shared.hpp"
#include "doc/color_effect.hpp"
#include "doc/library.hpp"
#include "geom/affine.hpp"

namespace kestrova {

struct Document;
struct Element;
struct Timeline;

// ---- Placed group members

// Where a container puts its members: its transform (applied after the
// member's own) and its colour effect (laid over the member's).
struct Placement {
  Affine transform;
  ColorEffect color;
};

// Appends `elements` to `out` as `placement` places them: a group is
// replaced by its members, collected under the group's placed transform and
// effect one level deeper; a group at depth 32 or more is left out with its
// members; any other element is appended through `element_placed_under`.
void collect_placed_members(std::span<const Shared<Element>> elements,
                            const std::optional<Placement>& placement, std::uint32_t depth,
                            std::vector<Shared<Element>>& out);

// ---- Limits and messages

inline constexpr std::size_t kLibraryNameMaxChars = 256;
inline constexpr std::uint32_t kMaxFolderDepth = 32;
inline constexpr std::size_t kMaxLibraryFolders = 10000;

enum class LibraryNameError : std::uint8_t { empty, too_long, has_slash };

// "a Library name can't be empty" and the other two refusals.
std::string library_name_error_message(LibraryNameError error);
// "this folder already has an item named “<name>”".
std::string library_name_taken_message(std::string_view name);

// ---- Names

// Free names (swatches, swatch sets): control characters dropped, at most
// 128 characters kept, then trimmed. May be empty.
std::string clean_item_name(std::string_view text);

// The name trimmed of white space, or why it cannot name a Library entry:
// nothing left, more than 256 characters, or a "/" (it separates folders).
std::expected<std::string, LibraryNameError> library_name_check(std::string_view text);

// The entry's name; none when no entry of that kind has that id.
std::optional<std::string> library_item_name(const Document& doc, LibraryItem item);
// The same lookup for symbols, bitmaps, sounds and data tables only.
std::optional<std::string> media_item_name(const Document& doc, LibraryItemKind kind,
                                           std::uint64_t id);

// True when an entry lying directly in `folder` (none: the top level),
// other than `leave_out`, has a name equal to `name` ignoring case.
bool library_name_taken(const Document& doc, std::optional<std::uint64_t> folder,
                        std::string_view name, std::optional<LibraryItem> leave_out);

struct CheckedLibraryName {
  std::string name;  // trimmed
  bool taken = false;
};
// `library_name_check`, then whether the trimmed name is taken in `folder`.
std::expected<CheckedLibraryName, LibraryNameError> check_library_name_in_folder(
    const Document& doc, std::optional<std::uint64_t> folder, std::string_view proposed,
    std::optional<LibraryItem> leave_out);

// A name free in `folder` made from `proposed`: trimmed, "/" turned into
// "-", at most 248 characters ("Item" when nothing is left), then numbered
// "<name> 2", "<name> 3", ... while taken.
std::string unique_library_item_name(const Document& doc, std::optional<std::uint64_t> folder,
                                     std::string_view proposed);

// The first "<base> <n>" free in `folder`, counting from `first` (at least 1).
std::string next_free_numbered_name(const Document& doc, std::optional<std::uint64_t> folder,
                                    std::string_view base, std::uint64_t first);

// ---- Where entries lie

// The folder holding the entry: a folder's parent, a data table's own
// folder, the `placed` entry of a symbol, bitmap or sound. None for the top
// level and for an entry that does not exist.
std::optional<std::uint64_t> library_item_folder(const Document& doc, LibraryItem item);

// The holding folders' names, outermost first, then the entry's own name,
// joined by "/".
std::string library_item_path(const Document& doc, LibraryItem item);

// Puts the entry into `folder` (none: the top level) without any check.
void set_library_item_folder(Document& doc, LibraryItem item, std::optional<std::uint64_t> folder);

// ---- Folder chains

// The folder and its ancestors, outermost first: at most 32 ids, never one
// twice (a parent loop ends the chain), empty when `folder` is no folder.
std::vector<std::uint64_t> library_folder_chain(const Document& doc, std::uint64_t folder);
std::uint32_t library_folder_depth(const Document& doc, std::uint64_t folder);
// True when `b` is in the chain of `a`: a is b or lies below it.
bool library_folder_contains(const Document& doc, std::uint64_t a, std::uint64_t b);
// Folder levels of the subtree below and including the folder (at least 1).
std::uint32_t library_folder_height(const Document& doc, std::uint64_t folder);
// The folders below `folder` in list order, then the folder itself, then
// every symbol, bitmap, sound and data table they hold, kind by kind.
std::vector<LibraryItem> library_folder_subtree_items(const Document& doc, std::uint64_t folder);

// Why a new folder cannot go into `parent`: the Library is full, or the
// parent already lies 32 deep. None when it can.
std::optional<std::string> library_new_folder_refusal(const Document& doc,
                                                      std::optional<std::uint64_t> parent);
// Why `item` cannot move into `target`: a folder into itself or below
// itself, or so that folders would nest more than 32 deep. None when it can.
std::optional<std::string> library_move_refusal(const Document& doc, LibraryItem item,
                                                std::optional<std::uint64_t> target);

// ---- Creating entries

// The document's id counter ran out; the document is left as it was.
struct OutOfIds {};

// The deepest folder of an imported item's "a/b/c" path, reusing folders of
// the same name (ignoring case) and creating the missing ones; at most 32
// pieces are used, and creation stops at the folder cap. None when the path
// names no folder.
std::expected<std::optional<std::uint64_t>, OutOfIds> library_folder_for_path(
    Document& doc, std::string_view path);

// A copy of the timeline in which every layer and element has a fresh id
// from the document's counter (handed out layer by layer in order, an
// element kept across keyframes getting one id), with the copy's layer
// parents, armature references and motion targets following the new ids.
// The source timeline is unchanged. On OutOfIds `next_id` is unchanged.
std::expected<Timeline, OutOfIds> timeline_copy_fresh_ids(const Timeline& timeline, Document& doc);

// Inserts a copy of the symbol right after it: a new id, `name`, no
// linkage class, a timeline copied with fresh ids, the same folder. The
// copy's id, or none when no symbol has `symbol_id`.
std::expected<std::optional<std::uint64_t>, OutOfIds> duplicate_symbol(Document& doc,
                                                                       std::uint64_t symbol_id,
                                                                       std::string name);

}  // namespace kestrova
