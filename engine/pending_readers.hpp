#pragma once
// Readers of records whose formats belong to other parts of the file format
// and are not built yet. Each takes what stands for "nothing" (null for an
// optional record, an empty list for a list, an empty object for a record
// whose keys all have defaults) and refuses anything else with "{what}
// can't be read yet", so no document opens with part of it silently
// dropped. Each moves to its own reader's file when that reader is built.
//
// The readers built so far are reached through their own headers, included
// here for the callers that still look for them in this one.

#include <optional>
#include <vector>

#include "base/shared.hpp"
#include "doc/document.hpp"
#include "engine/ease_reader.hpp"
#include "engine/frame_sound_reader.hpp"
#include "engine/library_reader.hpp"
#include "engine/media_reader.hpp"
#include "engine/paint_reader.hpp"
#include "engine/rig_reader.hpp"
#include "engine/script_reader.hpp"
#include "engine/shape_reader.hpp"
#include "engine/tween_reader.hpp"

namespace kestrova {

class Cursor;

void doc_read_motion(Cursor& c, std::optional<Motion>& out);  // null: none
std::vector<ShapeHint> doc_read_shape_hints(Cursor& c);
std::vector<JointAngle> doc_read_pose(Cursor& c);
Shared<TextBlock> doc_read_text_block(Cursor& c);
std::vector<FilterEntry> doc_read_filter_entries(Cursor& c);

// The document body's records not read yet.
Shared<PublishProfile> doc_read_publish_profile(Cursor& c);  // {}: the defaults
Shared<DataSet> doc_read_data_set(Cursor& c);                // {}: no tables

// The names the body reader knows the symbol and saved-ease lists by.
inline std::vector<Shared<Symbol>> doc_read_library(Cursor& c) {
  return doc_read_symbols(c);
}
inline std::vector<SavedEase> doc_read_saved_eases(Cursor& c) {
  return doc_read_saved_ease(c);
}

}  // namespace kestrova
