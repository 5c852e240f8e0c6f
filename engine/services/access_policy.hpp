#pragma once
// The folders automation may use. A policy is installed on the thread that
// runs one outside request and taken down after it; the file layer asks it
// before every operation and the dispatcher asks it for the path parameters
// of file commands. Paths are resolved as the disk will resolve them (made
// absolute, links followed, ".." applied) before they meet the roots.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/command_error.hpp"
#include "base/json.hpp"
#include "engine/services/io_error.hpp"
#include "engine/services/path_param.hpp"

namespace kestrova {

inline constexpr std::size_t kMaxReadRoots = 64;
inline constexpr std::size_t kMaxPathComponents = 256;

struct AccessPolicy {
  std::vector<std::filesystem::path> read_roots;  // canonical existing folders
  std::optional<std::filesystem::path> write_root;
};

// Builds a policy from the folders as the person gave them; the error names
// the option ("--automation-read-root" / "--automation-write-root").
std::expected<std::shared_ptr<const AccessPolicy>, std::string> automation_roots(
    const std::vector<std::string>& reads, const std::optional<std::string>& write);

// What a thread's slot holds; also what install hands back for restoring.
struct AccessState {
  std::shared_ptr<const AccessPolicy> policy;  // null: no policy, every path passes
  std::optional<std::string> refusal;          // the first refusal not yet taken
};

// Installs the policy with no refusal recorded; answers the state it replaced.
AccessState install_access_policy(std::shared_ptr<const AccessPolicy> policy);
// Puts a saved state back. Never fails.
void restore_access_policy(AccessState saved);

// Installs a policy for the guard's lifetime.
class AccessPolicyScope {
 public:
  explicit AccessPolicyScope(std::shared_ptr<const AccessPolicy> policy);
  ~AccessPolicyScope();
  AccessPolicyScope(const AccessPolicyScope&) = delete;
  AccessPolicyScope& operator=(const AccessPolicyScope&) = delete;

 private:
  AccessState saved_;
};

// The policy installed on this thread, or null.
const AccessPolicy* installed_access_policy();

// The recorded refusal, cleared; nothing without a policy.
std::optional<std::string> take_access_refusal();

// Allowed, or a PermissionDenied error whose text is the refusal (recorded
// when it is the first).
IoExpected<void> vfs_access_check(const std::filesystem::path& path, AccessMode mode);

// The path the disk operation must use: with a policy installed (and no tree
// and no registered file) the resolved path that passed the check, else the
// path as given. `resolved` tells which.
struct CheckedPath {
  std::filesystem::path path;
  bool resolved = false;
};
IoExpected<CheckedPath> vfs_checked_path(const std::filesystem::path& path, AccessMode mode);

// The normalised path when allowed, else the refusal text.
std::expected<std::filesystem::path, std::string> policy_allows_path(
    const AccessPolicy& policy, const std::filesystem::path& path, AccessMode mode);

// Absolute, with links resolved and ".." applied; names past the last
// existing folder stay as written.
IoExpected<std::filesystem::path> normalize_path(const std::filesystem::path& path);

// The path's text without an extended-length prefix.
std::string path_display_text(const std::filesystem::path& path);
// path_display_text with control characters escaped, for messages.
std::string path_message_text(const std::filesystem::path& path);

// Refuses a path the system cannot carry whole: a NUL byte would cut it
// short at the system call, so the disk would see another path than the one
// checked. Runs before every check and disk operation.
IoExpected<void> check_path_chars(const std::filesystem::path& path);

// The path to hand to an outside program. With a tree installed this is
// refused: the program would reach the real disk, which the tree stands for.
IoExpected<CheckedPath> checked_disk_path(const std::filesystem::path& path, AccessMode mode);

// The dispatcher's check of a file command's path parameters before it runs,
// in the order given: the first refusal fails it with "param '{}': {}" (a
// plain-message error). A parameter that is not a text, or a list entry
// that is not, is left for the handler to refuse.
CommandExpected<void> check_path_access(const PathParams& paths, const Json& params);

// A file the engine made itself on this thread and may use whatever the
// roots say. Dropping the guard deletes the file and the registration.
class ThreadFileGuard {
 public:
  explicit ThreadFileGuard(std::filesystem::path path);
  ~ThreadFileGuard();
  ThreadFileGuard(ThreadFileGuard&& other) noexcept;
  ThreadFileGuard& operator=(ThreadFileGuard&&) = delete;
  ThreadFileGuard(const ThreadFileGuard&) = delete;
  ThreadFileGuard& operator=(const ThreadFileGuard&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  bool active_ = true;
};
ThreadFileGuard register_thread_file(std::filesystem::path path);
bool thread_path_registered(const std::filesystem::path& path);

}  // namespace kestrova
