#include "engine/services/recovery.hpp"

#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "base/utf8.hpp"
#include "engine/services/access_policy.hpp"
#include "engine/services/file_layer.hpp"
#include "engine/services/memory_tree.hpp"

namespace kestrova {

namespace fs = std::filesystem;

namespace {

int flock_now(int fd) {
  return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

bool locking_unsupported(int err) {
  return err == EOPNOTSUPP || err == ENOLCK || err == ENOSYS;
}

std::string base_session_name() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
  return std::to_string(ms < 0 ? 0 : ms) + "-" + std::to_string(::getpid());
}

// Creates the lock file exclusively, owner-only, never through a link; a
// lock needs the real disk, so a tree gives none.
int create_lock_file(const fs::path& path) {
  auto fd = vfs_open_held(path, true);
  return fd ? *fd : -1;
}

std::string json_string(std::string_view text) {
  return Json(std::string(text)).dump();
}

CommandError not_a_session_name(std::string_view name) {
  return CommandError::failed("\"" + utf8_repaired(name) + "\" is not a recovery session name");
}

// Writes one file through "{path}.tmp": created fresh and exclusively (an
// old one left by a crash is removed first, never written through), then
// renamed over the target.
CommandExpected<void> write_through_temp(const fs::path& target, std::string_view bytes) {
  fs::path temp = target;
  temp += ".tmp";
  if (auto removed = vfs_remove_file(temp);
      !removed && removed.error().kind != IoErrorKind::NotFound) {
    return std::unexpected(io_command_error(removed.error()));
  }
  const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                           bytes.size());
  if (auto written = vfs_write_new(temp, view); !written) {
    return std::unexpected(io_command_error(written.error()));
  }
  if (auto moved = vfs_rename(temp, target); !moved) {
    (void)vfs_remove_file(temp);
    return std::unexpected(io_command_error(moved.error()));
  }
  return {};
}

bool same_file(const fs::path& a, const fs::path& b) {
  if (a.lexically_normal() == b.lexically_normal()) return true;
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

}  // namespace

// ---- Session

RecoverySession::RecoverySession(fs::path root, std::string name, int lock_fd)
    : root_(std::move(root)), name_(std::move(name)), lock_fd_(lock_fd) {}

RecoverySession::RecoverySession(RecoverySession&& other) noexcept
    : root_(std::move(other.root_)),
      name_(std::move(other.name_)),
      lock_fd_(std::exchange(other.lock_fd_, -1)),
      locked_(other.locked_) {}

RecoverySession& RecoverySession::operator=(RecoverySession&& other) noexcept {
  if (this != &other) {
    close_lock();
    root_ = std::move(other.root_);
    name_ = std::move(other.name_);
    lock_fd_ = std::exchange(other.lock_fd_, -1);
    locked_ = other.locked_;
  }
  return *this;
}

RecoverySession::~RecoverySession() {
  close_lock();
}

void RecoverySession::close_lock() {
  if (lock_fd_ >= 0) ::close(std::exchange(lock_fd_, -1));
}

fs::path RecoverySession::lock_path() const {
  return root_ / (name_ + ".lock");
}

CommandExpected<RecoverySession> start_recovery_session(const fs::path& root) {
  return start_recovery_session_at(root, base_session_name(), &flock_now);
}

CommandExpected<RecoverySession> start_recovery_session_at(const fs::path& root,
                                                           std::string_view base_name,
                                                           RecoveryLockAttempt lock) {
  if (auto made = vfs_create_private_dir_all(root); !made) {
    return std::unexpected(io_command_error(made.error()));
  }
  for (int attempt = 0; attempt < kRecoveryNameAttempts; ++attempt) {
    std::string name(base_name);
    if (attempt > 0) name += "-" + std::to_string(attempt);
    const int fd = create_lock_file(root / (name + ".lock"));
    if (fd < 0) continue;  // taken, or not creatable: the next name may do
    const int err = lock(fd);
    if (err == 0 || locking_unsupported(err)) {
      RecoverySession session(root, std::move(name), fd);
      session.set_locked(err == 0);
      return session;
    }
    ::close(fd);
  }
  return std::unexpected(
      CommandError::failed("could not start a recovery session in " + path_display_text(root)));
}

void end_recovery_session(RecoverySession session) {
  const fs::path lock = session.lock_path();
  session.close_lock();
  (void)vfs_remove_file(lock);
}

bool recovery_session_name_valid(std::string_view name) {
  if (name.empty() || name.size() > 128) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
           c == '_';
  });
}

// ---- Metadata

std::string recovery_document_name(const std::optional<fs::path>& original) {
  if (!original || !original->has_filename()) return "Untitled";
  const std::string stem = original->stem().native();
  if (stem.empty() || stem == "." || stem == "..") return "Untitled";
  return utf8_repaired(stem);
}

std::uint32_t document_frame_total(const Document& document) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  std::uint64_t total = 0;
  for (const Shared<Scene>& scene : document.scenes) {
    std::uint64_t length = 1;
    if (scene) {
      for (const Shared<Layer>& layer : scene->timeline.layers) {
        if (!layer || layer->keyframes.empty() || !layer->keyframes.back()) continue;
        const Keyframe& last = *layer->keyframes.back();
        const std::uint64_t end =
            std::uint64_t{last.start} + std::max<std::uint32_t>(last.duration, 1);
        length = std::max(length, end);
      }
    }
    total = std::min(kMax, total + length);
  }
  return static_cast<std::uint32_t>(total);
}

RecoveryMeta recovery_meta_for(std::string_view session_name, const Document& document,
                               const std::optional<fs::path>& original) {
  RecoveryMeta meta;
  meta.session = std::string(session_name);
  meta.original = original;
  meta.name = recovery_document_name(original);
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
  meta.saved_at = seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
  meta.app = std::string(kStudioVersion);
  meta.frames = document_frame_total(document);
  meta.scenes = document.scenes.size();
  return meta;
}

std::expected<std::string, std::string> recovery_manifest_json(const RecoveryMeta& meta) {
  if ((meta.original && !utf8_is_valid(meta.original->native())) || !utf8_is_valid(meta.session) ||
      !utf8_is_valid(meta.name) || !utf8_is_valid(meta.app)) {
    return std::unexpected("path contains invalid UTF-8 characters");
  }
  std::string out = "{\n";
  out += "  \"version\": " + std::to_string(meta.version) + ",\n";
  out += "  \"session\": " + json_string(meta.session) + ",\n";
  out +=
      "  \"original\": " + (meta.original ? json_string(meta.original->native()) : "null") + ",\n";
  out += "  \"name\": " + json_string(meta.name) + ",\n";
  out += "  \"saved_at\": " + std::to_string(meta.saved_at) + ",\n";
  out += "  \"app\": " + json_string(meta.app) + ",\n";
  out += "  \"frames\": " + std::to_string(meta.frames) + ",\n";
  out += "  \"scenes\": " + std::to_string(meta.scenes) + "\n";
  out += "}";
  return out;
}

// ---- Copy files

CommandExpected<void> write_recovery_files(const fs::path& root, std::string_view session_name,
                                           const Document& document, const RecoveryMeta& meta,
                                           const DocumentWriter& writer) {
  if (!recovery_session_name_valid(session_name)) {
    return std::unexpected(not_a_session_name(session_name));
  }
  const std::string name(session_name);
  const fs::path copy = root / (name + ".kestrova");
  if (meta.original && same_file(*meta.original, copy)) {
    return std::unexpected(CommandError::failed(
        path_display_text(copy) + " is not an autosave; autosave never writes over it"));
  }
  auto manifest = recovery_manifest_json(meta);
  if (!manifest) return std::unexpected(CommandError::failed(manifest.error()));
  if (!writer) return std::unexpected(CommandError::failed("no document writer was given"));
  auto bytes = writer(document);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  if (auto r = write_through_temp(copy, *bytes); !r) return r;
  return write_through_temp(root / (name + ".json"), *manifest);
}

CommandExpected<std::uint32_t> discard_recovery_files(const fs::path& root,
                                                      std::string_view session_name) {
  if (!recovery_session_name_valid(session_name)) {
    return std::unexpected(not_a_session_name(session_name));
  }
  const std::string name(session_name);
  std::uint32_t removed = 0;
  std::optional<IoError> failure;
  for (const char* suffix : {".kestrova", ".json", ".kestrova.tmp", ".json.tmp"}) {
    auto r = vfs_remove_file(root / (name + suffix));
    if (r) {
      ++removed;
    } else if (r.error().kind != IoErrorKind::NotFound && !failure) {
      failure = r.error();
    }
  }
  if (failure) return std::unexpected(io_command_error(*failure));
  return removed;
}

std::uint32_t remove_stale_recovery_locks(const fs::path& root) {
  std::uint32_t removed = 0;
  if (installed_memory_tree()) return 0;  // locks live only on the disk
  for (const fs::path& entry : vfs_read_dir(root, kStaleLockScan)) {
    const std::string file = entry.filename().native();
    if (!file.ends_with(".lock")) continue;
    if (!recovery_session_name_valid(std::string_view(file).substr(0, file.size() - 5))) continue;
    auto fd = vfs_open_held(entry, false);
    if (!fd) continue;
    // Only a lock we could take ourselves is stale; where the file system
    // cannot lock, nothing tells a live session from a dead one, so it stays.
    if (::flock(*fd, LOCK_EX | LOCK_NB) == 0 && vfs_remove_file(entry)) ++removed;
    ::close(*fd);
  }
  return removed;
}

}  // namespace kestrova
