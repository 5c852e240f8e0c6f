#pragma once
// Text elements: the block with its own style, the style runs, paragraph
// styles and outline fills, and the small enumerations of texts.

#include <vector>

#include "base/shared.hpp"
#include "doc/text_block.hpp"

namespace kestrova {

class Cursor;

Shared<TextBlock> doc_read_text_block(Cursor& c);
// A run is only ever an object: its style keys are read once the object is
// whole, so their faults come after those of `chars` and of the JSON.
std::vector<TextRun> doc_read_text_runs(Cursor& c);
std::vector<ParagraphStyle> doc_read_paragraph_styles(Cursor& c);
std::vector<TextFill> doc_read_text_fills(Cursor& c);

}  // namespace kestrova
