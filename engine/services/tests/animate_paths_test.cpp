#include "engine/services/animate_paths.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// A private folder holding Walk/Walk.xfl with DOMDocument.xml beside it, a
// lone Loose/Loose.xfl, movie.fla and a folder Scenes.
struct AnimatePathsTest : ::testing::Test {
  fs::path root;

  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kestrova-animate-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = fs::canonical(pattern);
    fs::create_directories(root / "Walk");
    fs::create_directories(root / "Loose");
    fs::create_directories(root / "Scenes");
    for (const char* file : {"Walk/Walk.xfl", "Walk/DOMDocument.xml", "Loose/Loose.xfl",
                             "movie.fla", "Scenes/.hidden"})
      std::ofstream(root / file) << "x";
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
};

TEST_F(AnimatePathsTest, NewDocumentLandsBesideTheAnimateDocument) {
  struct Case {
    fs::path given;
    fs::path location;
    fs::path document;
  };
  const Case cases[] = {
      {root / "Walk/Walk.xfl", root / "Walk", root / "Walk.kestrova"},
      {root / "Loose/Loose.xfl", root / "Loose/Loose.xfl", root / "Loose/Loose.kestrova"},
      {root / "movie.fla", root / "movie.fla", root / "movie.kestrova"},
      {root / "Scenes", root / "Scenes", root / "Scenes.kestrova"},
      {root / "Scenes/", root / "Scenes", root / "Scenes.kestrova"},  // canonical form
      {root / "Scenes/.hidden", root / "Scenes/.hidden", root / "Scenes/.hidden.kestrova"},
      {root / "Walk/..", root, root.parent_path() / (root.filename().string() + ".kestrova")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given.string());
    const AnimateOpenPaths paths = open_animate_folder(c.given);
    EXPECT_EQ(paths.given, c.given);
    EXPECT_EQ(paths.location, c.location);
    EXPECT_EQ(paths.document, c.document);
  }
}

TEST_F(AnimatePathsTest, NamelessLocationIsCalledAnimation) {
  const fs::path missing = root / "gone/..";  // cannot be made canonical
  const AnimateOpenPaths paths = open_animate_folder(missing);
  EXPECT_EQ(paths.location, missing);
  EXPECT_EQ(paths.document, missing / "animation.kestrova");
}

}  // namespace
}  // namespace kestrova
