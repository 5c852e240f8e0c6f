#include "engine/services/autosave.hpp"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <utility>

namespace kestrova {

namespace fs = std::filesystem;

// Both channels are unbounded; one lock guards both, since the interface
// thread and the worker each touch them only briefly.
struct AutosaveChannels {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<AutosaveRequest> requests;
  std::vector<AutosaveResult> results;
  bool closed = false;
};

namespace {

std::uint64_t send(AutosaveWorker& worker, AutosaveRequest request) {
  request.generation = ++worker.generation;
  if (!worker.sending || !worker.channels) return request.generation;
  {
    const std::lock_guard lock(worker.channels->mutex);
    worker.channels->requests.push_back(std::move(request));
  }
  worker.channels->wake.notify_one();
  return worker.generation;
}

AutosaveResult handle(const AutosaveRequest& request, const fs::path& root,
                      const std::string& session_name, const DocumentWriter& writer) {
  AutosaveResult result;
  result.generation = request.generation;
  if (request.document && request.meta) {
    auto written =
        write_recovery_files(root, session_name, *request.document, *request.meta, writer);
    if (written) {
      result.kind = AutosaveResult::Kind::Written;
    } else {
      result.kind = AutosaveResult::Kind::Failed;
      result.error = command_error_text(written.error());
    }
    return result;
  }
  auto removed = discard_recovery_files(root, session_name);
  if (removed) {
    result.kind = AutosaveResult::Kind::Removed;
  } else {
    result.kind = AutosaveResult::Kind::Failed;
    result.error = command_error_text(removed.error());
  }
  return result;
}

}  // namespace

void autosave_worker_loop(AutosaveChannels& channels, const fs::path& root,
                          const std::string& session_name, const DocumentWriter& writer) {
  for (;;) {
    AutosaveRequest request;
    {
      std::unique_lock lock(channels.mutex);
      channels.wake.wait(lock, [&] { return channels.closed || !channels.requests.empty(); });
      if (channels.requests.empty()) return;  // closed and drained
      // Only the newest copy matters; older ones would be overwritten anyway.
      request = std::move(channels.requests.back());
      channels.requests.clear();
    }
    AutosaveResult result = handle(request, root, session_name, writer);
    const std::lock_guard lock(channels.mutex);
    channels.results.push_back(std::move(result));
  }
}

AutosaveWorker::~AutosaveWorker() {
  autosave_stop(*this);
}

CommandExpected<AutosaveWorker> autosave_worker(RecoverySession session, DocumentWriter writer) {
  AutosaveWorker worker;
  worker.channels = std::make_shared<AutosaveChannels>();
  fs::path root = session.root();
  std::string name = session.name();
  try {
    worker.thread = std::thread([channels = worker.channels, root = std::move(root),
                                 name = std::move(name), writer = std::move(writer)] {
      ::pthread_setname_np(::pthread_self(), kAutosaveThreadName);
      autosave_worker_loop(*channels, root, name, writer);
    });
  } catch (const std::system_error& e) {
    // The session goes out of scope here, closing its lock file.
    return std::unexpected(CommandError::io(e.code()));
  }
  worker.sending = true;
  worker.session.emplace(std::move(session));
  return worker;
}

std::uint64_t autosave_write_request(AutosaveWorker& worker, const Document& document,
                                     const std::optional<fs::path>& original) {
  AutosaveRequest request;
  const std::string name = worker.session ? worker.session->name() : std::string();
  request.meta = recovery_meta_for(name, document, original);
  request.document = document;
  return send(worker, std::move(request));
}

std::uint64_t autosave_discard_request(AutosaveWorker& worker) {
  return send(worker, AutosaveRequest{});
}

std::vector<AutosaveResult> autosave_take_results(AutosaveWorker& worker) {
  if (!worker.channels) return {};
  const std::lock_guard lock(worker.channels->mutex);
  return std::exchange(worker.channels->results, {});
}

void autosave_stop(AutosaveWorker& worker) {
  worker.sending = false;
  if (worker.channels) {
    {
      const std::lock_guard lock(worker.channels->mutex);
      worker.channels->closed = true;
    }
    worker.channels->wake.notify_all();
  }
  if (worker.thread.joinable()) worker.thread.join();
}

std::vector<AutosaveResult> autosave_finish(AutosaveWorker& worker,
                                            const std::optional<Document>& final_document,
                                            const std::optional<fs::path>& original) {
  if (final_document) {
    autosave_write_request(worker, *final_document, original);
  } else {
    autosave_discard_request(worker);
  }
  autosave_stop(worker);
  std::vector<AutosaveResult> results = autosave_take_results(worker);
  std::optional<RecoverySession> session = std::exchange(worker.session, std::nullopt);
  if (session) {
    if (final_document) {
      session->close_lock();  // the file stays: the next start offers the copy
    } else {
      end_recovery_session(std::move(*session));
    }
  }
  return results;
}

}  // namespace kestrova
