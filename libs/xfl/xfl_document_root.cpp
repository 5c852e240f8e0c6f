#include <algorithm>

#include "libs/xfl/xfl_archive.hpp"

namespace kestrova {

XflDocumentRoot xfl_read_document(const XflArchive& archive) {
  constexpr std::string_view kDocument = "DOMDocument.xml";
  XflDocumentRoot root;
  if (archive.entries.empty()) return root;
  if (archive.entries.contains(std::string(kDocument))) {
    root.kind = XflDocumentRoot::Kind::AtTop;
    return root;
  }
  for (const auto& [name, entry] : archive.entries) {
    if (name.size() <= kDocument.size() + 1 || !name.ends_with(kDocument)) continue;
    const std::string_view folder =
        std::string_view(name).substr(0, name.size() - kDocument.size() - 1);
    if (name[folder.size()] != '/' || folder.find('/') != std::string_view::npos ||
        folder == "__MACOSX")
      continue;
    root.folders.emplace_back(folder);
  }
  std::sort(root.folders.begin(), root.folders.end());
  root.kind = root.folders.empty()       ? XflDocumentRoot::Kind::Missing
              : root.folders.size() == 1 ? XflDocumentRoot::Kind::InFolder
                                         : XflDocumentRoot::Kind::Several;
  return root;
}

}  // namespace kestrova
