#pragma once
// The repair pass every document goes through when it enters the engine (a
// new session, a file read, an import). Afterwards the rest of the system
// may rely on the model's limits: 1 to 1000 scenes, a stage of 1 to 16384
// pixels each way at 1 to 240 frames per second, keyframes starting at or
// before frame 100000 and ending at or before 100001 with every duration at
// least 1, library folders with unique ids and no cycles, data tables with
// unique names, and `next_id` above every id the document holds.
//
// Nothing is refused: every bad value is replaced by a fixed rule. Records
// are copied only when they change, so a document that needs no repair
// keeps every record shared with its earlier copies, and a second run
// changes nothing.

namespace kestrova {

struct Document;

void sanitize_document(Document& doc);

}  // namespace kestrova
