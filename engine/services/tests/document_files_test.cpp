#include "engine/services/document_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "doc/document.hpp"
#include "engine/format/document_writer.hpp"
#include "engine/format/path_table.hpp"
#include "engine/format/tests/document_fixtures.hpp"

namespace kestrova {
namespace {

using testing_docs::document_with;
using testing_docs::group;
using testing_docs::shape;
using testing_docs::square;

std::string envelope(std::string_view body) {
  return R"({"format": "kestrova", "version": 3, "generator": "Kestrova 0.3.0", "document": )" +
         std::string(body) + "}";
}

TEST(LoadDocumentFile, ReadsThroughTheFileLayer) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kestrova-reading-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "a.kestrova";
  std::ofstream(file) << envelope(R"({"stage": {"width": 10, "height": 20, "fps": 30,
                                      "background": [1, 0, 0, 1]}})");
  const auto r = load_document_file(file);
  ASSERT_TRUE(r) << r.error().payload();
  EXPECT_EQ(r->stage.width, 10u);

  const auto missing = load_document_file(dir / "none.kestrova");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind(), CommandError::Kind::Io);
  const auto folder = load_document_file(dir);
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().kind(), CommandError::Kind::Io);
  std::filesystem::remove_all(dir);
}

class SaveDocumentFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/kestrova-writer-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::string contents(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path dir_;
};

TEST_F(SaveDocumentFile, ReplacesTheTargetWithTheDocumentsText) {
  const auto target = dir_ / "movie.kestrova";
  std::ofstream(target) << "old";
  const Document doc = new_document();
  ASSERT_TRUE(save_document_file(doc, target));
  EXPECT_EQ(contents(target), *write_document_json(doc));
  EXPECT_EQ(names(), std::vector<std::string>{"movie.kestrova"});  // no temporary file left
}

TEST_F(SaveDocumentFile, AWriterFailureTouchesNoFile) {
  const auto target = dir_ / "movie.kestrova";
  std::ofstream(target) << "old";
  Shared<Element> inner = shape(500, square(3));
  for (std::uint64_t i = 0; i < 40; ++i)
    inner = group(600 + i, {inner});
  const auto saved = save_document_file(document_with({inner}), target);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().kind(), CommandError::Kind::Failed);
  EXPECT_EQ(saved.error().payload(), kPathNotInTable);
  EXPECT_EQ(contents(target), "old");
  EXPECT_EQ(names(), std::vector<std::string>{"movie.kestrova"});
}

TEST_F(SaveDocumentFile, AWriteThatFailsMidwayKeepsThePreviousFile) {
  const auto target = dir_ / "movie.kestrova";
  std::ofstream(target) << "old";
  std::vector<Shared<Element>> elements;
  for (std::uint64_t i = 0; i < 400; ++i)
    elements.push_back(shape(1000 + i, square(static_cast<float>(i))));
  const Document doc = document_with(std::move(elements));
  ASSERT_GT(write_document_json(doc)->size(), 16'384u);

  // The file size limit makes the temporary file's write fail part way,
  // as a full disk would.
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 8'192;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto saved = save_document_file(doc, target);
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, old_handler);

  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().kind(), CommandError::Kind::Io);
  EXPECT_EQ(contents(target), "old");
  EXPECT_EQ(names(), std::vector<std::string>{"movie.kestrova"});
}

TEST_F(SaveDocumentFile, AFailedWriteLeavesNothingBehind) {
  // The target's folder does not exist: nothing is created anywhere.
  const auto saved = save_document_file(new_document(), dir_ / "missing" / "movie.kestrova");
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().kind(), CommandError::Kind::Io);
  EXPECT_TRUE(names().empty());
}

}  // namespace
}  // namespace kestrova
