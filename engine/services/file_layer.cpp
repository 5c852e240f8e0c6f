#include "engine/services/file_layer.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <type_traits>
#include <utility>

#include "base/utf8.hpp"
#include "engine/services/access_policy.hpp"
#include "engine/services/memory_tree.hpp"

namespace kestrova {

namespace fs = std::filesystem;

namespace {

constexpr mode_t kPrivateFile = 0600;
constexpr mode_t kPrivateDir = 0700;
constexpr mode_t kSharedFile = 0666;  // narrowed by the umask
constexpr mode_t kSharedDir = 0777;
constexpr std::size_t kStaleTempScan = 4096;  // folder entries looked at per save
constexpr std::time_t kStaleTempSeconds = 60;

std::unexpected<IoError> errno_error() {
  return std::unexpected(io_error_from_errno(errno));
}

IoError not_utf8() {
  return io_error(IoErrorKind::InvalidData, "the file is not UTF-8 text");
}

IoError not_regular(const fs::path& path) {
  return io_error(IoErrorKind::InvalidInput, path_message_text(path) + " is not a regular file");
}

// Owns one descriptor.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) {
      reset();
      fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
  }
  ~Fd() { reset(); }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// Opens a path. A resolved path (one that passed the access policy) has no
// links left in it, so meeting one now means something was swapped in after
// the check: the kernel refuses to follow any.
Fd open_path(int dirfd, const char* path, bool resolved, int flags, mode_t mode = 0) {
  flags |= O_CLOEXEC;
  if (!resolved) return Fd(::openat(dirfd, path, flags, mode));
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags);
  how.mode = (flags & O_CREAT) ? mode : 0;
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  const long fd = ::syscall(SYS_openat2, dirfd, path, &how, sizeof how);
  if (fd >= 0) return Fd(static_cast<int>(fd));
  if (errno != ENOSYS) return Fd();
  // Older kernels: at least the last name is never followed.
  return Fd(::openat(dirfd, path, flags | O_NOFOLLOW, mode));
}

Fd open_checked(const CheckedPath& p, int flags, mode_t mode = 0) {
  return open_path(AT_FDCWD, p.path.c_str(), p.resolved, flags, mode);
}

// The folder a name lives in, opened, and the name within it: operations on
// the name itself (remove, rename, create) then never follow a link there.
struct ParentDir {
  Fd dir;
  std::string name;
};

IoExpected<ParentDir> open_parent(const CheckedPath& p) {
  fs::path parent = p.path.parent_path();
  if (parent.empty()) parent = ".";
  ParentDir out;
  out.name = p.path.filename().native();
  out.dir = open_path(AT_FDCWD, parent.c_str(), p.resolved, O_PATH | O_DIRECTORY);
  if (!out.dir.ok()) return errno_error();
  return out;
}

IoExpected<void> write_all(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno_error();
    }
    done += static_cast<std::size_t>(n);
  }
  return {};
}

// Reads at most `cap` bytes of a regular file into `out`; `size` gets the
// file's recorded size. With `whole`, a file recorded at `cap` bytes or more
// is left unread (the caller wants all of it or nothing). Opening without
// blocking keeps a pipe from hanging the call before it is refused.
template <class Buffer>
IoExpected<void> read_regular(const CheckedPath& p, std::uint64_t cap, Buffer& out,
                              std::uint64_t* size = nullptr, bool whole = false) {
  const Fd fd = open_checked(p, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (!fd.ok()) return errno_error();
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return errno_error();
  if (!S_ISREG(st.st_mode)) return std::unexpected(not_regular(p.path));
  const auto recorded = static_cast<std::uint64_t>(st.st_size);
  if (size) *size = recorded;
  if (whole && recorded >= cap) return {};
  // The recorded size only guides the first allocation; the cap bounds it.
  // One byte past the recorded size shows the end without another pass.
  out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(cap, recorded + 1)));
  std::size_t filled = 0;
  while (filled < cap) {
    if (filled == out.size()) {
      const std::uint64_t grown = std::min<std::uint64_t>(cap, std::uint64_t{out.size()} * 2);
      out.resize(static_cast<std::size_t>(grown));
    }
    const ssize_t n = ::read(fd.get(), out.data() + filled, out.size() - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno_error();
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  out.resize(filled);
  return {};
}

// A link to the document is kept as a link: its target is replaced.
void follow_final_link(fs::path& path) {
  struct stat lst {};
  if (::lstat(path.c_str(), &lst) != 0 || !S_ISLNK(lst.st_mode)) return;
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    path = real;
    std::free(real);
  }
}

// A save killed between creating its temporary file and renaming it leaves
// the file behind. Only names of our own exclusive pattern are touched, only
// regular files of this user, and only ones no save has written to for a
// while (a save running beside this one keeps its file fresh).
void remove_stale_temps(int dir) {
  Fd listing(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!listing.ok()) return;
  DIR* stream = ::fdopendir(listing.get());
  if (!stream) return;
  listing.release();
  const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  const uid_t me = ::geteuid();
  for (std::size_t seen = 0; seen < kStaleTempScan; ++seen) {
    const dirent* entry = ::readdir(stream);
    if (!entry) break;
    if (!is_replace_temp_name(entry->d_name)) continue;
    struct stat st {};
    if (::fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != me || now - st.st_mtime < kStaleTempSeconds) continue;
    ::unlinkat(dir, entry->d_name, 0);
  }
  ::closedir(stream);
}

IoExpected<void> write_any(const fs::path& path, std::span<const std::uint8_t> bytes,
                           FileBytes* owned) {
  if (owned && installed_memory_tree()) {
    auto checked = vfs_checked_path(path, AccessMode::Write);
    if (!checked) return std::unexpected(std::move(checked.error()));
    return memory_vfs_write(*installed_memory_tree(), path.native(), std::move(*owned));
  }
  return vfs_write_replace(path, bytes);
}

// Walks the folder names from the start (or the current folder), creating
// each that is missing. Every step opens the next folder relative to the
// last without following a link when the path was resolved.
IoExpected<void> disk_create_dirs(const CheckedPath& p, mode_t mode) {
  Fd dir = open_path(AT_FDCWD, p.path.is_absolute() ? "/" : ".", false, O_PATH | O_DIRECTORY);
  if (!dir.ok()) return errno_error();
  for (const fs::path& part : p.path.relative_path()) {
    const std::string& name = part.native();
    if (name.empty() || name == ".") continue;
    const int nofollow = p.resolved ? O_NOFOLLOW : 0;
    Fd next(::openat(dir.get(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC | nofollow));
    if (!next.ok() && errno == ENOENT) {
      if (::mkdirat(dir.get(), name.c_str(), mode) != 0 && errno != EEXIST) return errno_error();
      next = Fd(::openat(dir.get(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC | nofollow));
    }
    if (!next.ok()) {
      // Something other than a folder stands in the way.
      return std::unexpected(
          io_error_from_errno(errno == ENOTDIR || errno == ELOOP ? EEXIST : errno));
    }
    dir = std::move(next);
  }
  return {};
}

IoExpected<void> create_dirs(const fs::path& path, mode_t mode) {
  auto checked = vfs_checked_path(path, AccessMode::Write);
  if (!checked) return std::unexpected(std::move(checked.error()));
  if (MemoryTree* tree = installed_memory_tree()) {
    // Folders are implied by their files: only a file of that very name is
    // in the way.
    if (memory_vfs_is_file(*tree, path.native())) {
      return std::unexpected(io_error(IoErrorKind::InvalidInput, "a file has that name"));
    }
    return {};
  }
  return disk_create_dirs(*checked, mode);
}

IoExpected<FileBytes> read_prefix(const fs::path& path, std::uint64_t cap) {
  auto checked = vfs_checked_path(path, AccessMode::Read);
  if (!checked) return std::unexpected(std::move(checked.error()));
  if (MemoryTree* tree = installed_memory_tree())
    return memory_vfs_read_limited(*tree, path.native(), cap);
  FileBytes out;
  if (auto r = read_regular(*checked, cap, out); !r) return std::unexpected(std::move(r.error()));
  return out;
}

bool disk_stat(const CheckedPath& p, struct stat& st) {
  if (!p.resolved) return ::stat(p.path.c_str(), &st) == 0;
  const Fd fd = open_checked(p, O_PATH);
  return fd.ok() && ::fstat(fd.get(), &st) == 0;
}

mode_t process_umask() {
  // umask(2) can only be read by setting it, which races other threads;
  // the kernel also reports it here.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("Umask:"))
      return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  }
  return 022;
}

std::uint64_t splitmix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

std::uint64_t seed_from_system() {
  std::uint64_t seed = 0;
  if (::getrandom(&seed, sizeof seed, 0) == static_cast<ssize_t>(sizeof seed)) return seed;
  // No random source: still distinct per thread and run.
  return static_cast<std::uint64_t>(::getpid()) * 0x100000001b3ULL ^
         reinterpret_cast<std::uintptr_t>(&seed) ^
         static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

// ---- Writing

IoExpected<void> vfs_write(const fs::path& path, FileBytes bytes) {
  const std::span<const std::uint8_t> view(bytes);
  return write_any(path, view, &bytes);
}

IoExpected<void> vfs_write_bytes(const fs::path& path, std::span<const std::uint8_t> bytes) {
  return write_any(path, bytes, nullptr);
}

IoExpected<void> vfs_write_text(const fs::path& path, std::string_view text) {
  return write_any(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                   nullptr);
}

IoExpected<void> vfs_remove_file(const fs::path& path) {
  auto checked = vfs_checked_path(path, AccessMode::Write);
  if (!checked) return std::unexpected(std::move(checked.error()));
  if (MemoryTree* tree = installed_memory_tree())
    return memory_vfs_remove_file(*tree, path.native());
  auto parent = open_parent(*checked);
  if (!parent) return std::unexpected(std::move(parent.error()));
  if (::unlinkat(parent->dir.get(), parent->name.c_str(), 0) != 0) return errno_error();
  return {};
}

IoExpected<void> vfs_rename(const fs::path& from, const fs::path& to) {
  auto source = vfs_checked_path(from, AccessMode::Write);
  if (!source) return std::unexpected(std::move(source.error()));
  auto target = vfs_checked_path(to, AccessMode::Write);
  if (!target) return std::unexpected(std::move(target.error()));
  if (MemoryTree* tree = installed_memory_tree()) {
    return memory_vfs_rename(*tree, from.native(), to.native());
  }
  auto src = open_parent(*source);
  if (!src) return std::unexpected(std::move(src.error()));
  auto dst = open_parent(*target);
  if (!dst) return std::unexpected(std::move(dst.error()));
  if (::renameat(src->dir.get(), src->name.c_str(), dst->dir.get(), dst->name.c_str()) != 0) {
    return errno_error();
  }
  return {};
}

IoExpected<void> vfs_create_dir_all(const fs::path& path) {
  return create_dirs(path, kSharedDir);
}

IoExpected<void> vfs_create_private_dir_all(const fs::path& path) {
  return create_dirs(path, kPrivateDir);
}

IoExpected<void> vfs_write_new(const fs::path& path, std::span<const std::uint8_t> bytes) {
  auto checked = vfs_checked_path(path, AccessMode::Write);
  if (!checked) return std::unexpected(std::move(checked.error()));
  if (MemoryTree* tree = installed_memory_tree()) {
    if (memory_vfs_is_file(*tree, path.native())) {
      return std::unexpected(
          io_error(IoErrorKind::AlreadyExists, path_display_text(path) + " already exists"));
    }
    return memory_vfs_write(*tree, path.native(), FileBytes(bytes.begin(), bytes.end()));
  }
  const Fd fd =
      open_checked(*checked, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, kPrivateFile);
  if (!fd.ok()) return errno_error();
  if (auto r = write_all(fd.get(), bytes); !r) {
    auto parent = open_parent(*checked);
    if (parent) ::unlinkat(parent->dir.get(), parent->name.c_str(), 0);
    return r;
  }
  return {};
}

IoExpected<void> vfs_write_replace(const fs::path& path, std::span<const std::uint8_t> bytes) {
  auto checked = vfs_checked_path(path, AccessMode::Write);
  if (!checked) return std::unexpected(std::move(checked.error()));
  if (MemoryTree* tree = installed_memory_tree()) {
    return memory_vfs_write(*tree, path.native(), FileBytes(bytes.begin(), bytes.end()));
  }
  if (!checked->resolved) follow_final_link(checked->path);
  auto parent = open_parent(*checked);
  if (!parent) return std::unexpected(std::move(parent.error()));
  const int dir = parent->dir.get();
  struct stat old {};
  const bool exists = ::fstatat(dir, parent->name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return errno_error();
  // Renaming over a pipe, device or folder would silently replace it.
  if (exists && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode))
    return std::unexpected(not_regular(path));
  const mode_t mode =
      exists && S_ISREG(old.st_mode) ? (old.st_mode & 07777) : (kSharedFile & ~process_umask());
  const std::string temp = "kestrova." + random_file_token() + ".tmp";
  Fd fd(::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                 kPrivateFile));
  if (!fd.ok()) return errno_error();
  IoExpected<void> result = write_all(fd.get(), bytes);
  if (result && ::fchmod(fd.get(), mode) != 0) result = errno_error();
  if (result && ::fsync(fd.get()) != 0) result = errno_error();
  if (result && ::close(fd.release()) != 0) result = errno_error();
  if (result && ::renameat(dir, temp.c_str(), dir, parent->name.c_str()) != 0)
    result = errno_error();
  if (!result) {
    fd.reset();
    ::unlinkat(dir, temp.c_str(), 0);
    return result;
  }
  // The rename itself lasts only once the folder is flushed too.
  const Fd dir_fd(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir_fd.ok()) ::fsync(dir_fd.get());
  remove_stale_temps(dir);
  return {};
}

// ---- Reading

IoError file_too_long(std::uint64_t size, std::uint64_t limit) {
  return io_error(IoErrorKind::InvalidData, "file is " + std::to_string(size) +
                                                " bytes; the limit is " + std::to_string(limit));
}

IoExpected<FileBytes> vfs_read(const fs::path& path, std::uint64_t limit) {
  auto file = vfs_read_bounded(path, limit);
  if (!file) return std::unexpected(std::move(file.error()));
  if (file->too_long) return std::unexpected(file_too_long(file->size, limit));
  return std::move(file->bytes);
}

IoExpected<std::string> vfs_read_to_string(const fs::path& path, std::uint64_t limit) {
  auto bytes = vfs_read(path, limit);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  std::string text(bytes->begin(), bytes->end());
  if (!utf8_is_valid(text)) return std::unexpected(not_utf8());
  return text;
}

IoExpected<FileBytes> vfs_read_limited(const fs::path& path, std::uint64_t limit) {
  return read_prefix(path, limit == UINT64_MAX ? limit : limit + 1);
}

IoExpected<BoundedFile> vfs_read_bounded(const fs::path& path, std::uint64_t limit) {
  auto checked = vfs_checked_path(path, AccessMode::Read);
  if (!checked) return std::unexpected(std::move(checked.error()));
  const std::uint64_t cap = limit == UINT64_MAX ? limit : limit + 1;
  BoundedFile out;
  if (MemoryTree* tree = installed_memory_tree()) {
    auto size = memory_vfs_file_size(*tree, path.native());
    if (!size) return std::unexpected(std::move(size.error()));
    out.size = *size;
    if (*size <= limit) {
      auto bytes = memory_vfs_read_limited(*tree, path.native(), cap);
      if (!bytes) return std::unexpected(std::move(bytes.error()));
      out.bytes = std::move(*bytes);
    }
  } else if (auto r = read_regular(*checked, cap, out.bytes, &out.size, true); !r) {
    return std::unexpected(std::move(r.error()));
  }
  out.size = std::max<std::uint64_t>(out.size, out.bytes.size());
  if (out.size > limit) {
    out.too_long = true;
    out.bytes = FileBytes();
  }
  return out;
}

std::vector<fs::path> vfs_read_dir(const fs::path& path, std::size_t max) {
  std::vector<fs::path> out;
  auto checked = vfs_checked_path(path, AccessMode::Read);
  if (!checked) return out;
  if (MemoryTree* tree = installed_memory_tree()) {
    for (std::string& entry : memory_vfs_read_dir(*tree, path.native(), max)) {
      out.emplace_back(std::move(entry));
    }
    return out;
  }
  Fd fd = open_checked(*checked, O_RDONLY | O_DIRECTORY);
  if (!fd.ok()) return out;
  DIR* dir = ::fdopendir(fd.get());
  if (!dir) return out;
  fd.release();  // the stream owns it now
  std::size_t counted = 0;
  while (counted < max) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (!entry) {
      // An entry that cannot be read counts against the maximum.
      if (errno != 0 && errno != ENOENT) {
        ++counted;
        continue;
      }
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    out.push_back(path / name);
    ++counted;
  }
  ::closedir(dir);
  return out;
}

// ---- Questions

IoExpected<std::uint64_t> vfs_file_size(const fs::path& path) {
  auto checked = vfs_checked_path(path, AccessMode::Probe);
  if (!checked) return std::unexpected(std::move(checked.error()));
  if (MemoryTree* tree = installed_memory_tree()) return memory_vfs_file_size(*tree, path.native());
  struct stat st {};
  if (!disk_stat(*checked, st)) return errno_error();
  return static_cast<std::uint64_t>(st.st_size);
}

bool vfs_exists(const fs::path& path) {
  auto checked = vfs_checked_path(path, AccessMode::Probe);
  if (!checked) return false;
  if (MemoryTree* tree = installed_memory_tree()) {
    return memory_vfs_is_file(*tree, path.native()) || memory_vfs_is_dir(*tree, path.native());
  }
  struct stat st {};
  return disk_stat(*checked, st);
}

bool vfs_is_dir(const fs::path& path) {
  auto checked = vfs_checked_path(path, AccessMode::Probe);
  if (!checked) return false;
  if (MemoryTree* tree = installed_memory_tree()) return memory_vfs_is_dir(*tree, path.native());
  struct stat st {};
  return disk_stat(*checked, st) && S_ISDIR(st.st_mode);
}

bool vfs_is_file(const fs::path& path) {
  auto checked = vfs_checked_path(path, AccessMode::Probe);
  if (!checked) return false;
  if (MemoryTree* tree = installed_memory_tree()) return memory_vfs_is_file(*tree, path.native());
  struct stat st {};
  return disk_stat(*checked, st) && S_ISREG(st.st_mode);
}

std::optional<fs::path> vfs_canonicalize(const fs::path& path) {
  auto checked = vfs_checked_path(path, AccessMode::Probe);
  if (!checked || installed_memory_tree()) return std::nullopt;
  char* real = ::realpath(checked->path.c_str(), nullptr);
  if (!real) return std::nullopt;
  fs::path out(real);
  std::free(real);
  return out;
}

// ---- Held open

IoExpected<int> vfs_open_held(const fs::path& path, bool create) {
  auto checked = vfs_checked_path(path, AccessMode::Write);
  if (!checked) return std::unexpected(std::move(checked.error()));
  if (installed_memory_tree()) {
    return std::unexpected(
        io_error(IoErrorKind::InvalidInput,
                 path_message_text(path) + " is held in memory, not on the disk"));
  }
  const int flags = create ? O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY
                           : O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  Fd fd = open_checked(*checked, flags, kPrivateFile);
  if (!fd.ok()) return errno_error();
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return errno_error();
  if (!S_ISREG(st.st_mode)) return std::unexpected(not_regular(path));
  return fd.release();
}

// ---- Temporary names and folders

bool is_replace_temp_name(std::string_view name) {
  constexpr std::string_view kHead = "kestrova.";
  constexpr std::string_view kTail = ".tmp";
  constexpr std::size_t kDigits = 16;
  if (name.size() != kHead.size() + kDigits + kTail.size()) return false;
  if (!name.starts_with(kHead) || !name.ends_with(kTail)) return false;
  const std::string_view digits = name.substr(kHead.size(), kDigits);
  return std::all_of(digits.begin(), digits.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string random_file_token() {
  thread_local std::uint64_t state = seed_from_system();
  const std::uint64_t value = splitmix64(state);
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return std::string(text, 16);
}

IoExpected<fs::path> make_private_temp_dir() {
  const char* env = std::getenv("TMPDIR");
  std::string base = env && *env ? env : "/tmp";
  std::string pattern = base + "/kestrova-XXXXXX";
  if (!::mkdtemp(pattern.data())) return errno_error();
  return fs::path(pattern);
}

}  // namespace kestrova
