#pragma once
// Readers of the library: the symbols with their timelines, and the library
// tree (folders, and the folder each item is placed in).

#include <map>
#include <vector>

#include "base/shared.hpp"
#include "doc/document.hpp"

namespace kestrova {

class Cursor;

std::vector<Shared<Symbol>> doc_read_symbols(Cursor& c);
// Both keys may be left out: `{}` and `[]` are an empty tree.
Shared<LibraryTree> doc_read_library_tree(Cursor& c);
std::vector<LibraryFolder> doc_read_library_folders(Cursor& c);
// Entries of one item and its folder, the item named by its key. A later
// entry for the same item wins. No id is checked against anything.
std::map<LibraryItem, std::uint64_t> doc_read_placed(Cursor& c);

}  // namespace kestrova
