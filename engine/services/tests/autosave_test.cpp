#include "engine/services/autosave.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <mutex>

#include "engine/services/tests/temp_folder.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing_files::TempFolder;
using Kind = AutosaveResult::Kind;

bool lock_is_free(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

struct WriterLog {
  std::mutex mutex;
  std::vector<std::string> thread_names;
};

DocumentWriter logging_writer(std::shared_ptr<WriterLog> log) {
  return [log](const Document& d) -> CommandExpected<std::string> {
    char name[16] = {};
    ::pthread_getname_np(::pthread_self(), name, sizeof name);
    const std::lock_guard lock(log->mutex);
    log->thread_names.emplace_back(name);
    return "scenes " + std::to_string(d.scenes.size());
  };
}

TEST(AutosaveTest, FinishingWithUnsavedWorkLeavesTheCopyAndAnUnlockedLock) {
  TempFolder tmp;
  auto session = start_recovery_session(tmp.path());
  ASSERT_TRUE(session.has_value());
  const std::string name = session->name();
  const fs::path lock = session->lock_path();
  auto log = std::make_shared<WriterLog>();
  auto worker = autosave_worker(std::move(*session), logging_writer(log));
  ASSERT_TRUE(worker.has_value());
  EXPECT_FALSE(lock_is_free(lock));

  const Document doc = new_document();
  EXPECT_EQ(autosave_write_request(*worker, doc, std::nullopt), 1u);
  const auto results = autosave_finish(*worker, doc, fs::path("/films/walk.kestrova"));
  ASSERT_FALSE(results.empty());
  EXPECT_EQ(results.back().kind, Kind::Written);
  EXPECT_EQ(results.back().generation, 2u);
  EXPECT_TRUE(fs::exists(tmp / (name + ".kestrova")));
  EXPECT_TRUE(fs::exists(lock));
  EXPECT_TRUE(lock_is_free(lock));
  const std::lock_guard guard(log->mutex);
  ASSERT_FALSE(log->thread_names.empty());
  EXPECT_EQ(log->thread_names.front(), "kestrova-autosa");
}

TEST(AutosaveTest, FinishingAfterASaveRemovesTheCopyAndTheLock) {
  TempFolder tmp;
  auto session = start_recovery_session(tmp.path());
  ASSERT_TRUE(session.has_value());
  const std::string name = session->name();
  const fs::path lock = session->lock_path();
  auto worker = autosave_worker(std::move(*session), logging_writer(std::make_shared<WriterLog>()));
  ASSERT_TRUE(worker.has_value());
  autosave_write_request(*worker, new_document(), std::nullopt);
  const auto results = autosave_finish(*worker, std::nullopt, std::nullopt);
  ASSERT_FALSE(results.empty());
  EXPECT_EQ(results.back().kind, Kind::Removed);
  EXPECT_FALSE(fs::exists(tmp / (name + ".kestrova")));
  EXPECT_FALSE(fs::exists(tmp / (name + ".json")));
  EXPECT_FALSE(fs::exists(lock));
}

TEST(AutosaveTest, RequestsAfterStopCountButAreNotSent) {
  TempFolder tmp;
  auto session = start_recovery_session(tmp.path());
  ASSERT_TRUE(session.has_value());
  auto worker = autosave_worker(std::move(*session), logging_writer(std::make_shared<WriterLog>()));
  ASSERT_TRUE(worker.has_value());
  autosave_stop(*worker);
  EXPECT_EQ(autosave_write_request(*worker, new_document(), std::nullopt), 1u);
  EXPECT_EQ(autosave_discard_request(*worker), 2u);
  EXPECT_TRUE(autosave_take_results(*worker).empty());
}

TEST(AutosaveTest, TheLoopKeepsOnlyTheNewestWaitingRequestAndReportsFailures) {
  TempFolder tmp;
  AutosaveChannels* raw = nullptr;
  auto session = start_recovery_session(tmp.path());
  ASSERT_TRUE(session.has_value());
  const std::string name = session->name();
  auto worker = autosave_worker(std::move(*session), logging_writer(std::make_shared<WriterLog>()));
  ASSERT_TRUE(worker.has_value());
  autosave_stop(*worker);  // the thread is gone; drive the loop here instead
  raw = worker->channels.get();
  worker->sending = true;
  const Document doc = new_document();
  autosave_write_request(*worker, doc, std::nullopt);
  autosave_discard_request(*worker);
  autosave_write_request(*worker, doc, std::nullopt);
  const DocumentWriter failing = [](const Document&) -> CommandExpected<std::string> {
    return std::unexpected(CommandError::io(std::string("disk full")));
  };
  autosave_worker_loop(*raw, tmp.path(), name, failing);
  const auto results = autosave_take_results(*worker);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].generation, 3u);
  EXPECT_EQ(results[0].kind, Kind::Failed);
  EXPECT_EQ(results[0].error, "I/O: disk full");
}

}  // namespace
}  // namespace kestrova
