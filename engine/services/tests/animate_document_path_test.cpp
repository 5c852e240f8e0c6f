#include "engine/services/animate_document_path.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/services/tests/temp_folder.hpp"

namespace kestrova {
namespace {

using testing_files::TempFolder;

TEST(AnimateDocumentPath, ExtensionOrXflFolder) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "xfl");
  std::ofstream(folder / "xfl" / "DOMDocument.xml") << "<DOMDocument/>";
  std::filesystem::create_directory(folder / "plain");
  std::filesystem::create_directory(folder / "lower");
  std::ofstream(folder / "lower" / "domdocument.xml") << "";

  struct Case {
    std::filesystem::path path;
    bool animate;
  };
  const Case cases[] = {
      {"movie.fla", true},
      {"MOVIE.FLA", true},
      {"dir/movie.Xfl", true},
      {"movie.fla.kestrova", false},
      {"movie.flax", false},
      {"movie.fl", false},
      // A leading dot is no extension.
      {".fla", false},
      {folder / "xfl", true},
      {folder / "plain", false},
      {folder / "lower", false},
      {folder / "xfl" / "DOMDocument.xml", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(is_animate_document_path(c.path), c.animate) << c.path;
}

}  // namespace
}  // namespace kestrova
