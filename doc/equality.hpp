#pragma once
// Equality of document states: how the engine tells whether a command
// changed anything.
//
// Every field takes part, compared exactly, with two deliberate exceptions:
// a shared record held by both sides is equal without being read (so a
// comparison after an edit only descends the records the edit copied), and
// floats follow IEEE equality (NaN never equal, -0 == 0), except a layer's
// depth, volume, opacity and depth keys, which compare by bit pattern.
//
// Nothing here allocates, fails or changes its arguments.

#include <span>

#include "doc/document.hpp"

namespace kestrova {

bool document_equal(const Document& a, const Document& b);

// Per record, for callers that compare one record on its own. Each compares
// the record's own fields; shared records it holds are equal by identity
// first, then by these same rules.
bool scene_equal(const Scene& a, const Scene& b);
bool symbol_equal(const Symbol& a, const Symbol& b);
bool layer_equal(const Layer& a, const Layer& b);
bool keyframe_equal(const Keyframe& a, const Keyframe& b);
bool element_eq(const Element& a, const Element& b);
// Same kind and equal content; a group's member layers held by both sides
// count as equal unread.
bool element_content_equal(const ElementKind& a, const ElementKind& b);
bool shape_equal(const Shape& a, const Shape& b);
bool text_block_equal(const TextBlock& a, const TextBlock& b);
bool armature_equal(const ArmatureIn& a, const ArmatureIn& b);
bool skin_equal(const Skin& a, const Skin& b);
bool bitmap_equal(const Bitmap& a, const Bitmap& b);
bool sound_equal(const Sound& a, const Sound& b);
bool library_tree_equal(const LibraryTree& a, const LibraryTree& b);
bool aids_equal(const Aids& a, const Aids& b);
bool swatch_equal(const Swatch& a, const Swatch& b);
bool saved_ease_equal(const SavedEase& a, const SavedEase& b);
bool data_set_equal(const DataSet& a, const DataSet& b);

// Kind first; presets by kind alone. Custom points and sampled data are
// compared by content even when both sides share them.
bool easing_equal(const Easing& a, const Easing& b);

// Every command pair equal: kind and the points that kind uses. Callers
// compare the lengths first; paths of different lengths answer false.
bool path_commands_equal(const Path& a, const Path& b);

// Entries in order: enabled flag, kind and every field of the kind.
bool filters_equal(std::span<const FilterEntry> a, std::span<const FilterEntry> b);

// Width, colour, width profile (presence, then points), miter limit, cap,
// join and dash; the profile and dash lengths by content.
bool stroke_equal(const Stroke& a, const Stroke& b);

}  // namespace kestrova
