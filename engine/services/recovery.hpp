#pragma once
// Recovery sessions: one uniquely named, locked slot per running studio in
// the recovery folder, where copies of unsaved work are kept as
// "{name}.kestrova" with a manifest "{name}.json". A lock file that exists
// but is not locked marks a studio that ended without cleaning up; its copy
// is what the next start offers back.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/command_error.hpp"
#include "doc/document.hpp"

namespace kestrova {

inline constexpr int kRecoveryNameAttempts = 64;
inline constexpr std::size_t kStaleLockScan = 4096;
inline constexpr std::string_view kStudioVersion = "0.3.0";

// Owns the session's lock file; dropping it closes the file (releasing the
// lock) and leaves the file in place.
class RecoverySession {
 public:
  RecoverySession(std::filesystem::path root, std::string name, int lock_fd);
  RecoverySession(RecoverySession&& other) noexcept;
  RecoverySession& operator=(RecoverySession&& other) noexcept;
  RecoverySession(const RecoverySession&) = delete;
  RecoverySession& operator=(const RecoverySession&) = delete;
  ~RecoverySession();

  const std::filesystem::path& root() const { return root_; }
  const std::string& name() const { return name_; }
  // False on a file system without locking: the session runs unlocked.
  bool locked() const { return locked_; }
  void set_locked(bool locked) { locked_ = locked; }
  // Closes the lock file, releasing the lock; the file stays.
  void close_lock();
  std::filesystem::path lock_path() const;

 private:
  std::filesystem::path root_;
  std::string name_;
  int lock_fd_ = -1;
  bool locked_ = false;
};

// One try of the exclusive lock on an open file: 0 when taken, else the
// errno of the failure (EWOULDBLOCK: someone holds it; EOPNOTSUPP or ENOLCK:
// the file system has no locking).
using RecoveryLockAttempt = int (*)(int fd);

// Creates the folder (owner-only) and takes the first free name of
// "{ms}-{pid}", "{ms}-{pid}-1", ... "{ms}-{pid}-63".
CommandExpected<RecoverySession> start_recovery_session(const std::filesystem::path& root);
// The same with the base name and the lock given, so the name search and a
// file system without locking can be exercised.
CommandExpected<RecoverySession> start_recovery_session_at(const std::filesystem::path& root,
                                                           std::string_view base_name,
                                                           RecoveryLockAttempt lock);

// Releases the lock, closes and deletes the lock file; errors are ignored.
void end_recovery_session(RecoverySession session);

// Session names are what start_recovery_session makes: ASCII letters, digits,
// '-' and '_', at most 128 bytes; anything else is refused before it can
// become part of a path.
bool recovery_session_name_valid(std::string_view name);

struct RecoveryMeta {
  std::uint32_t version = 1;
  std::string session;
  std::optional<std::filesystem::path> original;  // none: never saved
  std::string name;
  std::uint64_t saved_at = 0;  // seconds since 1970 UTC
  std::string app;
  std::uint32_t frames = 1;
  std::uint64_t scenes = 0;
};

// The original file's name without its extension, or "Untitled".
std::string recovery_document_name(const std::optional<std::filesystem::path>& original);
// Over all scenes, the sum of each scene's length (the largest end of any
// layer's last keyframe, at least 1), stopping at the largest 32-bit value.
std::uint32_t document_frame_total(const Document& document);
RecoveryMeta recovery_meta_for(std::string_view session_name, const Document& document,
                               const std::optional<std::filesystem::path>& original);
// Pretty JSON, two spaces per level, keys in the record's order; a path that
// is not UTF-8 gives "path contains invalid UTF-8 characters".
std::expected<std::string, std::string> recovery_manifest_json(const RecoveryMeta& meta);

// Turns a document into the bytes of its file. The document writer lives
// elsewhere; whoever starts autosave hands it in.
using DocumentWriter = std::function<CommandExpected<std::string>(const Document&)>;

// Writes "{name}.kestrova" then "{name}.json", each through a fresh
// exclusively created ".tmp" file renamed into place.
CommandExpected<void> write_recovery_files(const std::filesystem::path& root,
                                           std::string_view session_name, const Document& document,
                                           const RecoveryMeta& meta, const DocumentWriter& writer);
// Removes the copy, the manifest and their ".tmp" files; answers how many
// were there.
CommandExpected<std::uint32_t> discard_recovery_files(const std::filesystem::path& root,
                                                      std::string_view session_name);
// Deletes the lock files (among the first 4,096 entries) that no running
// studio holds; answers how many.
std::uint32_t remove_stale_recovery_locks(const std::filesystem::path& root);

}  // namespace kestrova
