#include "engine/services/recovery.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <limits>

#include "engine/services/tests/temp_folder.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing_files::TempFolder;

int no_locking(int) {
  return EOPNOTSUPP;
}
int always_held(int) {
  return EWOULDBLOCK;
}
int real_lock(int fd) {
  return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

mode_t mode_of(const fs::path& p) {
  struct stat st {};
  ::lstat(p.c_str(), &st);
  return st.st_mode & 0777;
}

// Whether another open file could take the lock now.
bool lock_is_free(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

Shared<Keyframe> key_at(std::uint32_t start, std::uint32_t duration) {
  Keyframe k;
  k.start = start;
  k.duration = duration;
  return Shared<Keyframe>::make(std::move(k));
}

Shared<Scene> scene_with(std::vector<std::vector<Shared<Keyframe>>> layers) {
  Scene scene;
  std::uint64_t id = 1;
  for (auto& keys : layers) {
    Layer layer;
    layer.id = id++;
    layer.keyframes = std::move(keys);
    scene.timeline.layers.push_back(Shared<Layer>::make(std::move(layer)));
  }
  return Shared<Scene>::make(std::move(scene));
}

CommandExpected<std::string> fake_writer(const Document& d) {
  return "{\"scenes\":" + std::to_string(d.scenes.size()) + "}";
}

TEST(RecoveryTest, TakesTheFirstFreeNameAndFailsAfterSixtyFour) {
  TempFolder tmp;
  const fs::path root = tmp / "rec/deeper";
  std::ofstream(tmp / "placeholder");
  {
    auto first = start_recovery_session_at(root, "100-7", &real_lock);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->name(), "100-7");
    EXPECT_TRUE(first->locked());
    EXPECT_EQ(mode_of(tmp / "rec"), 0700u);
    EXPECT_EQ(mode_of(root / "100-7.lock"), 0600u);
    EXPECT_FALSE(lock_is_free(root / "100-7.lock"));
    // The base name's lock file is there, whatever its age: the next is base-1.
    auto second = start_recovery_session_at(root, "100-7", &real_lock);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->name(), "100-7-1");
  }
  for (int i = 2; i < kRecoveryNameAttempts; ++i) {
    std::ofstream(root / ("100-7-" + std::to_string(i) + ".lock"));
  }
  const auto full = start_recovery_session_at(root, "100-7", &real_lock);
  ASSERT_FALSE(full.has_value());
  EXPECT_EQ(command_error_text(full.error()),
            "could not start a recovery session in " + root.native());
  EXPECT_EQ(start_recovery_session_at(tmp / "fresh", "1-1", &always_held).error().payload(),
            "could not start a recovery session in " + (tmp / "fresh").native());
}

TEST(RecoveryTest, AFileSystemWithoutLockingStillGivesASession) {
  TempFolder tmp;
  auto session = start_recovery_session_at(tmp.path(), "5-5", &no_locking);
  ASSERT_TRUE(session.has_value());
  EXPECT_EQ(session->name(), "5-5");
  EXPECT_FALSE(session->locked());
}

TEST(RecoveryTest, EndingASessionDeletesItsLockAndStaleLocksAreCleared) {
  TempFolder tmp;
  auto live = start_recovery_session(tmp.path());
  ASSERT_TRUE(live.has_value());
  auto ended = start_recovery_session_at(tmp.path(), "9-9", &real_lock);
  ASSERT_TRUE(ended.has_value());
  end_recovery_session(std::move(*ended));
  EXPECT_FALSE(fs::exists(tmp / "9-9.lock"));

  std::ofstream(tmp / "1-2.lock");         // a studio that crashed
  std::ofstream(tmp / "1-2.kestrova");     // its copy stays for the offer
  std::ofstream(tmp / "not a name.lock");  // not a session's
  EXPECT_EQ(remove_stale_recovery_locks(tmp.path()), 1u);
  EXPECT_FALSE(fs::exists(tmp / "1-2.lock"));
  EXPECT_TRUE(fs::exists(tmp / "1-2.kestrova"));
  EXPECT_TRUE(fs::exists(tmp / "not a name.lock"));
  EXPECT_TRUE(fs::exists(live->lock_path()));
  EXPECT_EQ(remove_stale_recovery_locks(tmp / "missing"), 0u);
}

TEST(RecoveryTest, CountsFramesOverAllScenes) {
  constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
  struct Case {
    std::vector<Shared<Scene>> scenes;
    std::uint32_t frames;
  };
  const Case cases[] = {
      {{scene_with({})}, 1},
      {{scene_with({{}})}, 1},
      {{scene_with({{key_at(0, 1), key_at(10, 0)}})}, 11},
      // The last keyframe of each layer decides, even when an earlier one is longer.
      {{scene_with({{key_at(0, 50), key_at(10, 2)}, {key_at(3, 4)}})}, 12},
      {{scene_with({{key_at(0, 24)}}), scene_with({}), scene_with({{key_at(5, 5)}})}, 24 + 1 + 10},
      {{scene_with({{key_at(kMax - 1, 1)}}), scene_with({{key_at(kMax - 1, 9)}})}, kMax},
  };
  for (const Case& c : cases) {
    Document doc;
    doc.scenes = c.scenes;
    EXPECT_EQ(document_frame_total(doc), c.frames);
  }
}

TEST(RecoveryTest, TheManifestListsEightKeysInOrder) {
  Document doc = new_document();
  RecoveryMeta meta = recovery_meta_for("12-34", doc, std::nullopt);
  EXPECT_EQ(meta.name, "Untitled");
  EXPECT_EQ(meta.app, "0.3.0");
  EXPECT_EQ(meta.frames, 1u);
  EXPECT_EQ(meta.scenes, 1u);
  EXPECT_GT(meta.saved_at, 1'600'000'000u);
  meta.saved_at = 1700000000;
  EXPECT_EQ(*recovery_manifest_json(meta),
            "{\n  \"version\": 1,\n  \"session\": \"12-34\",\n  \"original\": null,\n"
            "  \"name\": \"Untitled\",\n  \"saved_at\": 1700000000,\n  \"app\": \"0.3.0\",\n"
            "  \"frames\": 1,\n  \"scenes\": 1\n}");

  const RecoveryMeta saved =
      recovery_meta_for("s", doc, fs::path("/films/My \"Big\" Film.kestrova"));
  EXPECT_EQ(saved.name, "My \"Big\" Film");
  const std::string text = *recovery_manifest_json(saved);
  EXPECT_NE(text.find("\"original\": \"/films/My \\\"Big\\\" Film.kestrova\",\n"),
            std::string::npos);

  const RecoveryMeta bad = recovery_meta_for("s", doc, fs::path("/films/\xff\xfe.kestrova"));
  EXPECT_EQ(recovery_manifest_json(bad).error(), "path contains invalid UTF-8 characters");
}

TEST(RecoveryTest, NamesComeFromTheOriginalFile) {
  struct Case {
    std::optional<fs::path> original;
    std::string name;
  };
  for (const Case& c :
       {Case{std::nullopt, "Untitled"}, Case{fs::path("/a/b/walk.cycle.kestrova"), "walk.cycle"},
        Case{fs::path("/a/b/"), "Untitled"}, Case{fs::path("/"), "Untitled"},
        Case{fs::path("plain"), "plain"}}) {
    EXPECT_EQ(recovery_document_name(c.original), c.name);
  }
}

TEST(RecoveryTest, WritesTheCopyAndManifestOwnerOnlyAndDiscardsThem) {
  TempFolder tmp;
  const Document doc = new_document();
  const RecoveryMeta meta = recovery_meta_for("3-4", doc, std::nullopt);
  // A link planted at the temporary name is replaced, never written through.
  std::ofstream(tmp / "victim") << "keep";
  fs::create_symlink(tmp / "victim", tmp / "3-4.kestrova.tmp");
  ASSERT_TRUE(write_recovery_files(tmp.path(), "3-4", doc, meta, fake_writer));
  EXPECT_EQ(slurp(tmp / "3-4.kestrova"), "{\"scenes\":1}");
  EXPECT_EQ(slurp(tmp / "3-4.json"), *recovery_manifest_json(meta));
  EXPECT_EQ(slurp(tmp / "victim"), "keep");
  EXPECT_EQ(mode_of(tmp / "3-4.kestrova"), 0600u);
  EXPECT_EQ(mode_of(tmp / "3-4.json"), 0600u);
  EXPECT_FALSE(fs::exists(tmp / "3-4.kestrova.tmp"));
  EXPECT_FALSE(fs::exists(tmp / "3-4.json.tmp"));

  EXPECT_EQ(*discard_recovery_files(tmp.path(), "3-4"), 2u);
  EXPECT_EQ(*discard_recovery_files(tmp.path(), "3-4"), 0u);
  EXPECT_TRUE(fs::exists(tmp / "victim"));
}

TEST(RecoveryTest, RefusesToOverwriteTheDocumentAndBadNames) {
  TempFolder tmp;
  const Document doc = new_document();
  const fs::path own = tmp / "3-4.kestrova";
  std::ofstream(own) << "the user's file";
  const auto over =
      write_recovery_files(tmp.path(), "3-4", doc, recovery_meta_for("3-4", doc, own), fake_writer);
  ASSERT_FALSE(over.has_value());
  EXPECT_EQ(over.error().payload(),
            own.native() + " is not an autosave; autosave never writes over it");
  EXPECT_EQ(slurp(own), "the user's file");

  for (const char* name : {"", "../x", "a/b", ".hidden", "x y"}) {
    EXPECT_FALSE(write_recovery_files(tmp.path(), name, doc,
                                      recovery_meta_for(name, doc, std::nullopt), fake_writer)
                     .has_value())
        << name;
    EXPECT_FALSE(discard_recovery_files(tmp.path(), name).has_value()) << name;
  }

  const DocumentWriter failing = [](const Document&) -> CommandExpected<std::string> {
    return std::unexpected(CommandError::failed("the writer broke"));
  };
  const auto broke = write_recovery_files(tmp.path(), "5-6", doc,
                                          recovery_meta_for("5-6", doc, std::nullopt), failing);
  ASSERT_FALSE(broke.has_value());
  EXPECT_EQ(broke.error().payload(), "the writer broke");
  EXPECT_FALSE(fs::exists(tmp / "5-6.json"));
}

}  // namespace
}  // namespace kestrova
