#include "engine/services/access_policy.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <utility>

#include "base/control_escape.hpp"
#include "engine/services/file_layer.hpp"
#include "engine/services/memory_tree.hpp"

namespace kestrova {

namespace fs = std::filesystem;

namespace {

thread_local AccessState g_access;
thread_local std::vector<fs::path> g_registered;

constexpr std::string_view kReadOption = "--automation-read-root";
constexpr std::string_view kWriteOption = "--automation-write-root";

IoError invalid(std::string text) {
  return io_error(IoErrorKind::InvalidInput, std::move(text));
}

// realpath(3) without its fixed-size buffer rules.
IoExpected<std::string> real_path(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return std::unexpected(io_error_from_errno(errno));
  std::string out(resolved);
  std::free(resolved);
  return out;
}

IoExpected<fs::path> make_absolute(const fs::path& path) {
  if (path.empty()) return std::unexpected(invalid("cannot make an empty path absolute"));
  if (path.is_absolute()) return path;
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  if (ec) return std::unexpected(io_error_from_errno(ec.value()));
  return cwd / path;
}

// Two leading separators (of either kind) name a share on a server, or a
// device or extended-length path in their Windows forms. None of them is
// ever resolved: resolving could reach out to the server.
bool names_share_or_device(const std::string& text) {
  const auto sep = [](char c) { return c == '/' || c == '\\'; };
  return text.size() >= 3 && sep(text[0]) && sep(text[1]) && !sep(text[2]);
}

// `path` lies in `root` or is `root`, compared name by name.
bool starts_with_root(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator of the root
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

std::string read_roots_text(const AccessPolicy& policy) {
  if (policy.read_roots.empty()) return "no automation read root was given";
  std::string joined;
  for (const fs::path& root : policy.read_roots) {
    if (!joined.empty()) joined += ", ";
    joined += path_display_text(root);
  }
  return policy.read_roots.size() == 1 ? "the automation read root is " + joined
                                       : "the automation read roots are " + joined;
}

std::string write_root_text(const AccessPolicy& policy) {
  if (!policy.write_root) return "no automation write root was given";
  return "the automation write root is " + path_display_text(*policy.write_root);
}

std::string refusal_text(const AccessPolicy& policy, const fs::path& path, AccessMode mode) {
  const std::string shown = path_message_text(path);
  switch (mode) {
    case AccessMode::Read:
      return shown + " is outside the folders automation may read: " + read_roots_text(policy);
    case AccessMode::Write:
      return shown + " is outside the folder automation may write to: " + write_root_text(policy);
    case AccessMode::Probe:
      break;
  }
  return shown + " is outside the folders automation may use: " + read_roots_text(policy) +
         ", and " + write_root_text(policy);
}

bool registered(const fs::path& path) {
  for (const fs::path& p : g_registered) {
    if (p == path) return true;
  }
  return false;
}

std::expected<fs::path, std::string> resolve_root(std::string_view option,
                                                  const std::string& text) {
  if (text.empty()) return std::unexpected(std::string(option) + " needs a folder");
  auto canonical = real_path(text);
  if (!canonical) {
    return std::unexpected(std::string(option) + " " + text + ": " + canonical.error().message);
  }
  struct stat st {};
  if (::stat(canonical->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return std::unexpected(std::string(option) + " " + text + ": not a folder");
  }
  return fs::path(*canonical);
}

}  // namespace

std::expected<std::shared_ptr<const AccessPolicy>, std::string> automation_roots(
    const std::vector<std::string>& reads, const std::optional<std::string>& write) {
  if (reads.size() > kMaxReadRoots) {
    return std::unexpected("at most " + std::to_string(kMaxReadRoots) + " read roots");
  }
  auto policy = std::make_shared<AccessPolicy>();
  for (const std::string& text : reads) {
    auto root = resolve_root(kReadOption, text);
    if (!root) return std::unexpected(std::move(root.error()));
    policy->read_roots.push_back(std::move(*root));
  }
  if (write) {
    auto root = resolve_root(kWriteOption, *write);
    if (!root) return std::unexpected(std::move(root.error()));
    policy->write_root = std::move(*root);
  }
  return policy;
}

AccessState install_access_policy(std::shared_ptr<const AccessPolicy> policy) {
  return std::exchange(g_access, AccessState{std::move(policy), std::nullopt});
}

void restore_access_policy(AccessState saved) {
  g_access = std::move(saved);
}

AccessPolicyScope::AccessPolicyScope(std::shared_ptr<const AccessPolicy> policy)
    : saved_(install_access_policy(std::move(policy))) {}

AccessPolicyScope::~AccessPolicyScope() {
  restore_access_policy(std::move(saved_));
}

const AccessPolicy* installed_access_policy() {
  return g_access.policy.get();
}

std::optional<std::string> take_access_refusal() {
  if (!g_access.policy) return std::nullopt;
  return std::exchange(g_access.refusal, std::nullopt);
}

IoExpected<fs::path> normalize_path(const fs::path& path) {
  auto absolute = make_absolute(path);
  if (!absolute) return std::unexpected(std::move(absolute.error()));
  std::size_t components = 0;
  for (const fs::path& part : *absolute) {
    if (!part.empty() && part != ".") ++components;
  }
  if (components > kMaxPathComponents) return std::unexpected(invalid("the path is too deep"));
  if (!absolute->has_root_directory()) return std::unexpected(invalid("the path is not absolute"));

  // One lstat per name keeps this linear in the path's length: a name that
  // is not a link leaves a canonical prefix canonical, so only links need
  // realpath.
  std::string current = "/";
  for (const fs::path& part : absolute->relative_path()) {
    const std::string name = part.native();
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (current == "/") return std::unexpected(invalid("the path leaves the root folder"));
      current.resize(current.rfind('/'));
      if (current.empty()) current = "/";
      continue;
    }
    std::string candidate = current == "/" ? "/" + name : current + "/" + name;
    struct stat st {};
    if (::lstat(candidate.c_str(), &st) != 0) {
      const int err = errno;
      if (err != ENOENT) return std::unexpected(io_error_from_errno(err));
      current = std::move(candidate);  // not there yet: kept as written
      continue;
    }
    if (!S_ISLNK(st.st_mode)) {
      current = std::move(candidate);
      continue;
    }
    auto target = real_path(candidate);
    if (!target) {
      if (target.error().kind == IoErrorKind::NotFound) {
        return std::unexpected(invalid("the path goes through a link that points nowhere"));
      }
      return std::unexpected(std::move(target.error()));
    }
    current = std::move(*target);
  }
  return fs::path(current);
}

std::string path_display_text(const fs::path& path) {
  const std::string& text = path.native();
  if (text.starts_with("\\\\?\\UNC\\")) return "\\\\" + text.substr(8);
  if (text.starts_with("\\\\?\\")) return text.substr(4);
  return text;
}

std::string path_message_text(const fs::path& path) {
  return escape_control_chars(path_display_text(path));
}

IoExpected<void> check_path_chars(const fs::path& path) {
  if (path.native().find('\0') == std::string::npos) return {};
  return std::unexpected(
      invalid(path_message_text(path) + " contains a NUL character, which no file name can hold"));
}

std::expected<fs::path, std::string> policy_allows_path(const AccessPolicy& policy,
                                                        const fs::path& path, AccessMode mode) {
  if (auto chars = check_path_chars(path); !chars) return std::unexpected(chars.error().message);
  const std::string shown = path_message_text(path);
  auto absolute = make_absolute(path);
  if (!absolute) return std::unexpected(shown + ": " + absolute.error().message);
  // No root of this platform lies on a share (roots are canonical local
  // folders), so every share or device path is refused untouched.
  if (names_share_or_device(path.native()))
    return std::unexpected(refusal_text(policy, path, mode));
  auto normal = normalize_path(*absolute);
  if (!normal) return std::unexpected(shown + ": " + normal.error().message);
  bool allowed = false;
  if (mode != AccessMode::Write) {
    for (const fs::path& root : policy.read_roots) {
      if (starts_with_root(*normal, root)) {
        allowed = true;
        break;
      }
    }
  }
  if (!allowed && mode != AccessMode::Read && policy.write_root) {
    allowed = starts_with_root(*normal, *policy.write_root);
  }
  if (!allowed) return std::unexpected(refusal_text(policy, path, mode));
  return std::move(*normal);
}

IoExpected<CheckedPath> vfs_checked_path(const fs::path& path, AccessMode mode) {
  if (auto chars = check_path_chars(path); !chars) return std::unexpected(std::move(chars.error()));
  if (!g_access.policy || installed_memory_tree() || registered(path)) {
    return CheckedPath{path, false};
  }
  auto allowed = policy_allows_path(*g_access.policy, path, mode);
  if (!allowed) {
    if (!g_access.refusal) g_access.refusal = allowed.error();
    return std::unexpected(io_error(IoErrorKind::PermissionDenied, std::move(allowed.error())));
  }
  return CheckedPath{std::move(*allowed), true};
}

IoExpected<void> vfs_access_check(const fs::path& path, AccessMode mode) {
  auto checked = vfs_checked_path(path, mode);
  if (!checked) return std::unexpected(std::move(checked.error()));
  return {};
}

IoExpected<CheckedPath> checked_disk_path(const fs::path& path, AccessMode mode) {
  if (auto chars = check_path_chars(path); !chars) return std::unexpected(std::move(chars.error()));
  // An outside program works on the real disk, which a tree stands in for:
  // letting the tree's "every path passes" reach it would skip every check.
  if (installed_memory_tree()) {
    return std::unexpected(io_error(
        IoErrorKind::PermissionDenied,
        path_display_text(path) + " is held in memory, where an outside program can't reach it"));
  }
  auto checked = vfs_checked_path(path, mode);
  if (!checked) return std::unexpected(std::move(checked.error()));
  if (checked->resolved) checked->path = path_display_text(checked->path);
  return checked;
}

CommandExpected<void> check_path_access(const PathParams& paths, const Json& params) {
  if (!g_access.policy || !params.is_object()) return {};
  for (const PathParam& param : paths) {
    if (param.name.empty()) continue;
    const auto it = params.find(param.name);
    if (it == params.end()) continue;
    const auto check = [&](const Json& value) -> CommandExpected<void> {
      if (!value.is_string()) return {};
      auto allowed = vfs_access_check(fs::path(value.get<std::string>()), param.mode);
      if (allowed) return {};
      return std::unexpected(CommandError::failed("param '" + std::string(param.name) +
                                                  "': " + allowed.error().message));
    };
    if (it->is_array()) {
      for (const Json& element : *it) {
        if (auto r = check(element); !r) return r;
      }
    } else if (auto r = check(*it); !r) {
      return r;
    }
  }
  return {};
}

ThreadFileGuard::ThreadFileGuard(fs::path path) : path_(std::move(path)) {
  g_registered.push_back(path_);
}

ThreadFileGuard::ThreadFileGuard(ThreadFileGuard&& other) noexcept
    : path_(std::move(other.path_)), active_(std::exchange(other.active_, false)) {}

ThreadFileGuard::~ThreadFileGuard() {
  if (!active_) return;
  (void)vfs_remove_file(path_);
  for (auto it = g_registered.begin(); it != g_registered.end(); ++it) {
    if (*it == path_) {
      g_registered.erase(it);
      break;
    }
  }
}

ThreadFileGuard register_thread_file(fs::path path) {
  return ThreadFileGuard(std::move(path));
}

bool thread_path_registered(const fs::path& path) {
  return registered(path);
}

}  // namespace kestrova
