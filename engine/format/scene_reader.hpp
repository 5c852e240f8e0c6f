#pragma once
// Readers of the document's stage, its scenes with their timelines and ruler
// guides, and its drawing aids (grid and guide colour).

#include <vector>

#include "base/shared.hpp"
#include "doc/document.hpp"

namespace kestrova {

class Cursor;

// Every key required; no range is checked.
Stage doc_read_stage(Cursor& c);
// Each scene in its own shared record; an empty list is allowed.
std::vector<Shared<Scene>> doc_read_scenes(Cursor& c);
std::vector<Guide> doc_read_guides(Cursor& c);
// Every key has a default, in both forms.
Shared<Aids> doc_read_aids(Cursor& c);
Grid doc_read_grid(Cursor& c);

}  // namespace kestrova
