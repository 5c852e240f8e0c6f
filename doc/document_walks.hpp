#pragma once
// Questions about a whole document that look into every timeline it holds:
// the list of all timelines, whether the movie has sound, which file format
// version it needs, and which Library items a reached set leaves out.

#include <vector>

#include "doc/library.hpp"
#include "doc/library_use.hpp"
#include "doc/nested_walks.hpp"

namespace kestrova {

struct Document;
struct Timeline;

// The scene timelines in scene order, the symbol timelines in Library
// order, then the timelines nested in their groups (32 levels down). Built
// afresh on every call; invalid once the document changes.
std::vector<const Timeline*> all_timelines(const Document& doc);

// Whether some keyframe of some timeline holds a sound.
bool document_has_sound(const Document& doc);
// Whether some keyframe holds a stream sound.
bool document_has_stream_sound(const Document& doc);

// Whether the file must be written as format version 4 (else 3): some
// armature has two or more skins, or a bone whose shape is not the shape of
// its armature's only skin (a shape and no skin, no shape and a skin, or
// another shape).
bool armature_needs_new_format(const Document& doc);

}  // namespace kestrova
