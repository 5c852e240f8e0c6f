#pragma once
// The file form of a text block: the thirteen keys every block carries
// (`width` null when the text does not wrap; `outline` through the path
// table), then the field settings, text path, filters and the style keys
// and lists that differ from their defaults.

namespace kestrova {

class DocJsonWriter;
struct TextBlock;
struct TextField;
struct TextPath;

void write_text_block(DocJsonWriter& w, const TextBlock& block);
void write_text_field(DocJsonWriter& w, const TextField& field);
// The path always as path text, never a table index: a text path is the
// block's own copy.
void write_text_path(DocJsonWriter& w, const TextPath& on_path);

}  // namespace kestrova
