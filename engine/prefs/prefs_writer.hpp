#pragma once
// Writing `prefs.json`: the 36 fields in their fixed order, every nested
// record whole, in the pretty layout with two-space indentation.

#include <expected>
#include <string>

namespace kestrova {

class DocJsonWriter;
struct Prefs;

// Fails the writer (its error kept) on a recent-file path that is not
// UTF-8: the file must be UTF-8 text.
void prefs_serialize(DocJsonWriter& w, const Prefs& prefs);

// The whole file's text, or the writer's error.
std::expected<std::string, std::string> write_prefs_text(const Prefs& prefs);

}  // namespace kestrova
