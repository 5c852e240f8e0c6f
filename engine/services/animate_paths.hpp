#pragma once
// Where an Animate document opened with `file.open` is read from and where
// the new Kestrova document lands: beside the Animate folder or file.

#include <filesystem>

namespace kestrova {

// For a .xfl file whose folder holds "DOMDocument.xml", that folder;
// otherwise the path itself. Asks through the file layer.
std::filesystem::path animate_document_dir(const std::filesystem::path& path);

struct AnimateOpenPaths {
  std::filesystem::path given;
  std::filesystem::path location;  // the Animate document's folder or file
  std::filesystem::path document;  // the new document: "{name}.kestrova" beside it
};

// The folder's name or the file's stem names the new document; "animation"
// when the location has no name.
AnimateOpenPaths open_animate_folder(const std::filesystem::path& path);

}  // namespace kestrova
