#pragma once
// Edits that the user's next move settles: the tentative cut of "Select
// Parts", kept while the user works on the cut pieces and reverted when they
// turn away, and shapes drawn floating, merged into their layers' drawings
// once none of them is selected.

#include <string>
#include <string_view>
#include <utility>

#include "base/json.hpp"
#include "engine/session/engine.hpp"

namespace kestrova {

struct CommandSpec;

// Present, stamped with the session's present state, and no interface step
// open. A part cut whose stamp differs is stale: the document has moved on
// in a way the cut does not account for.
bool part_cut_live(const Engine& engine);

// Run before every handler, and after the handler of a command that does
// not change the document: keeps, reverts or (when stale) drops the cut, as
// the command's row says while a piece is selected.
void settle_part_cut(Engine& engine, const CommandSpec& spec, const Json& params);

// The cut's before-cut step labelled `id`, and the document right after it.
std::pair<UndoStep, Document> part_cut_step(std::string_view id, const PartCut& cut);

// Keeps a new cut, or extends the live one; nothing is pushed. A cut made on
// a clean document leaves it clean.
void store_part_cut(Engine& engine, UndoStep step, bool was_live, PartCutRequest request);

// Drops the cut once a pushed step covers it. A cut made on a clean
// document marked the cut state as saved; the saved mark goes back to the
// state before the cut, which undoing the step brings back.
void absorb_part_cut(Engine& engine);

// Puts the uncut shapes back and maps the selection to them; a stale cut (or
// one met while an interface step is open) is only dropped.
void revert_part_cut(Engine& engine);

// Merges the floating shapes once none of them is selected. A failure on any
// layer undoes the whole pass; the floating record is gone either way.
void merge_floating(Engine& engine);

}  // namespace kestrova
