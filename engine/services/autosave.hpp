#pragma once
// The autosave worker: a background thread that writes copies of unsaved
// work into the recovery session so the interface never waits for the disk.
// The interface thread sends requests and takes results; the two share only
// the channels, and a request carries its own copy-on-write document.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/command_error.hpp"
#include "doc/document.hpp"
#include "engine/services/recovery.hpp"

namespace kestrova {

// "kestrova-autosave" cut to the 15 bytes a thread name may hold.
inline constexpr char kAutosaveThreadName[] = "kestrova-autosa";

struct AutosaveRequest {
  std::optional<Document> document;  // none: remove the session's copy
  std::optional<RecoveryMeta> meta;  // present exactly when the document is
  std::uint64_t generation = 0;
};

struct AutosaveResult {
  enum class Kind : std::uint8_t { Written = 0, Removed = 1, Failed = 2 };
  Kind kind = Kind::Written;
  std::string error;             // the CommandError text, Failed only
  std::uint64_t generation = 0;  // of the request it answers
};

struct AutosaveChannels;  // the two queues, shared with the thread

struct AutosaveWorker {
  std::shared_ptr<AutosaveChannels> channels;
  bool sending = false;  // the request channel is open
  // The owner of the lock; the thread keeps its own copy of root and name.
  std::optional<RecoverySession> session;
  std::thread thread;
  std::uint64_t generation = 0;  // requests made so far

  AutosaveWorker() = default;
  AutosaveWorker(AutosaveWorker&&) = default;
  AutosaveWorker& operator=(AutosaveWorker&&) = delete;
  // Stops the thread if still running (requests already queued are handled).
  ~AutosaveWorker();
};

// Starts the thread; `writer` turns the document into its file's bytes.
CommandExpected<AutosaveWorker> autosave_worker(RecoverySession session, DocumentWriter writer);

std::uint64_t autosave_write_request(AutosaveWorker& worker, const Document& document,
                                     const std::optional<std::filesystem::path>& original);
std::uint64_t autosave_discard_request(AutosaveWorker& worker);
// Every result that has arrived, without waiting.
std::vector<AutosaveResult> autosave_take_results(AutosaveWorker& worker);
// Closes the request channel and waits for the thread to end.
void autosave_stop(AutosaveWorker& worker);
// The exit sequence: a last copy of unsaved work (or removal of the copy
// when the work is saved), stop, collect. With unsaved work the lock file
// stays, unlocked, for the next start to find; otherwise it is deleted.
std::vector<AutosaveResult> autosave_finish(AutosaveWorker& worker,
                                            const std::optional<Document>& final_document,
                                            const std::optional<std::filesystem::path>& original);

// The body of the worker thread, exposed for the tests: handles requests
// until the channel is closed and empty, keeping only the newest of those
// waiting at once.
void autosave_worker_loop(AutosaveChannels& channels, const std::filesystem::path& root,
                          const std::string& session_name, const DocumentWriter& writer);

}  // namespace kestrova
