#include "engine/services/animate_document_path.hpp"

#include <string>

#include "engine/services/file_layer.hpp"

namespace kestrova {
namespace {

bool is_ascii_case_of(const std::string& text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace

bool is_animate_document_path(const std::filesystem::path& path) {
  // extension() keeps the dot and ignores a leading one (".fla" alone has none).
  const std::string extension = path.extension().native();
  if (is_ascii_case_of(extension, ".fla") || is_ascii_case_of(extension, ".xfl")) return true;
  return vfs_is_dir(path) && vfs_is_file(path / "DOMDocument.xml");
}

}  // namespace kestrova
