#pragma once
// Whether a path names an Adobe Animate document rather than one of our own.

#include <filesystem>

namespace kestrova {

// True for a file name ending in ".fla" or ".xfl" (ASCII letters in any
// case), or for a folder, asked through the file layer, that holds a file
// "DOMDocument.xml". Never fails: what cannot be looked at is no folder.
bool is_animate_document_path(const std::filesystem::path& path);

}  // namespace kestrova
