#pragma once
// How often each Library item is used, and which items nothing in the movie
// reaches. A use count counts every place an item is used, inside unused
// symbols too; reachability follows only what the movie can show (the
// scenes, symbols with a linkage class, and what those place).

#include <vector>

#include "doc/library.hpp"
#include "doc/nested_walks.hpp"

namespace kestrova {

struct Document;

// Every scene's and every symbol's timeline walked once, plus one use of a
// data table per binding naming it. Unused items have no entry; an instance
// of a missing symbol still counts.
LibraryUseCounts library_use_counts(const Document& doc);

// The symbols, then bitmaps, sounds and data tables (each kind in list
// order) that neither the scenes, nor a symbol with a linkage class, nor a
// binding reach.
std::vector<LibraryItem> unreached_library_items(const Document& doc);

// The symbols, bitmaps, sounds and data tables (each kind in list order)
// whose keys are not in `reached`.
std::vector<LibraryItem> unreached_library_items(const Document& doc,
                                                 const LibraryItemSet& reached);

}  // namespace kestrova
