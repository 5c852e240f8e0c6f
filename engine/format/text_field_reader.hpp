#pragma once
// Readers of the small records nested in symbols and texts (class linkage,
// 9-slice grids, text on a path, text-field settings) and of the optional
// values other records share: a timeline, a file path.

#include <optional>
#include <string>

#include "doc/document.hpp"

namespace kestrova {

class Cursor;

// Each: null gives none.
std::optional<Linkage> doc_read_linkage(Cursor& c);
std::optional<ScaleGrid> doc_read_scale_grid(Cursor& c);
std::optional<TextPath> doc_read_text_path(Cursor& c);
std::optional<TextField> doc_read_text_field(Cursor& c);
std::optional<Timeline> doc_read_opt_timeline(Cursor& c);
// A string taken as a path of the operating system, unchanged.
std::optional<std::string> doc_read_opt_path_string(Cursor& c);

}  // namespace kestrova
