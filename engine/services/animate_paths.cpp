#include "engine/services/animate_paths.hpp"

#include <string>

#include "base/text_clean.hpp"
#include "engine/services/file_layer.hpp"

namespace kestrova {
namespace {

// "." and ".." name no folder of their own.
bool names_nothing(const std::filesystem::path& component) {
  return component.empty() || component == "." || component == "..";
}

// The last component without the text from its last "." on; a component
// whose only dot leads (".hidden") stays whole.
std::string file_stem(const std::string& component) {
  const std::size_t dot = component.rfind('.');
  if (dot == std::string::npos || dot == 0) return component;
  return component.substr(0, dot);
}

}  // namespace

std::filesystem::path animate_document_dir(const std::filesystem::path& path) {
  if (ascii_lower(path.extension().string()) != ".xfl") return path;
  const std::filesystem::path folder = path.parent_path();
  if (vfs_is_file(folder / "DOMDocument.xml")) return folder;
  return path;
}

AnimateOpenPaths open_animate_folder(const std::filesystem::path& path) {
  std::filesystem::path location = animate_document_dir(path);
  if (names_nothing(location.filename())) {
    if (std::optional<std::filesystem::path> canonical = vfs_canonicalize(location))
      location = std::move(*canonical);
  }
  const std::filesystem::path last = location.filename();
  std::string name;
  if (!names_nothing(last)) name = vfs_is_dir(location) ? last.string() : file_stem(last.string());
  if (name.empty()) name = "animation";

  const std::filesystem::path base = names_nothing(last) ? location : location.parent_path();
  return {path, location, base / (name + ".kestrova")};
}

}  // namespace kestrova
