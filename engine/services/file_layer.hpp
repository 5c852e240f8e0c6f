#pragma once
// The one way the engine touches files. Each operation first asks the
// thread's access policy (engine/access_policy.hpp), then runs on the
// thread's in-memory file tree when one is installed (engine/memory_tree.hpp)
// or on the disk otherwise. Under a policy the disk operation is given the
// resolved path that passed the check and refuses to meet a link on the way,
// so nothing can be swapped in between the check and the use.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/io_error.hpp"

namespace kestrova {

using FileBytes = std::vector<std::uint8_t>;

// ---- Writing (access mode: write)

// Creates or replaces the file with the bytes, as vfs_write_replace does: an
// existing file is never opened and truncated in place, so a failed write
// leaves it whole and no other name of it changes.
IoExpected<void> vfs_write(const std::filesystem::path& path, FileBytes bytes);
IoExpected<void> vfs_write_bytes(const std::filesystem::path& path,
                                 std::span<const std::uint8_t> bytes);
IoExpected<void> vfs_write_text(const std::filesystem::path& path, std::string_view text);
IoExpected<void> vfs_remove_file(const std::filesystem::path& path);
// Both paths are checked, the source first.
IoExpected<void> vfs_rename(const std::filesystem::path& from, const std::filesystem::path& to);
IoExpected<void> vfs_create_dir_all(const std::filesystem::path& path);

// Creates the file only when nothing is at the path yet (AlreadyExists
// otherwise), readable and writable by its owner alone, and never through a
// link. For temporary and recovery files.
IoExpected<void> vfs_write_new(const std::filesystem::path& path,
                               std::span<const std::uint8_t> bytes);
// As vfs_create_dir_all; the folders it creates are open to their owner alone.
IoExpected<void> vfs_create_private_dir_all(const std::filesystem::path& path);
// Replaces the file whole or not at all: the bytes go to a fresh temporary
// file beside it ("kestrova.{token}.tmp", created exclusively), are flushed
// to the disk and renamed over the target; on any failure the temporary file
// is removed and the old file stays as it was. A replaced file keeps its
// permission bits. Anything at the path but a regular file (a folder, pipe
// or device) is refused and left alone. After the rename, temporary files of
// that naming left in the folder by a save that was killed (regular files of
// this user, untouched for a minute) are removed. In a tree this is a plain
// write.
IoExpected<void> vfs_write_replace(const std::filesystem::path& path,
                                   std::span<const std::uint8_t> bytes);

// ---- Reading (access mode: read). Only regular files are read: a folder,
// pipe or device is refused with "{path} is not a regular file". Every open
// is non-blocking, so a pipe with no writer is refused rather than waited on.

// The largest file the whole-file reads below take unless told otherwise.
inline constexpr std::uint64_t kMaxWholeFileBytes = std::uint64_t{1} << 30;

// The whole file; a larger file than `limit` is refused from its size,
// unread, with "file is {n} bytes; the limit is {limit}".
IoExpected<FileBytes> vfs_read(const std::filesystem::path& path,
                               std::uint64_t limit = kMaxWholeFileBytes);
// The whole file as UTF-8 text; "the file is not UTF-8 text" otherwise.
IoExpected<std::string> vfs_read_to_string(const std::filesystem::path& path,
                                           std::uint64_t limit = kMaxWholeFileBytes);
// At most limit + 1 bytes from the start, so a caller can tell a file of
// exactly `limit` bytes from a longer one.
IoExpected<FileBytes> vfs_read_limited(const std::filesystem::path& path, std::uint64_t limit);

// A whole-file read with a cap, from one open file (no size probe followed
// by a second, unbounded read). A file whose recorded size is over the cap
// is refused from that size, unread; one that grows past the cap while it is
// read stops there.
struct BoundedFile {
  FileBytes bytes;         // the whole file; empty when too_long
  std::uint64_t size = 0;  // the file's size: its recorded size, or more when it grew
  bool too_long = false;   // the file holds more than `limit` bytes
};
IoExpected<BoundedFile> vfs_read_bounded(const std::filesystem::path& path, std::uint64_t limit);

// "file is {size} bytes; the limit is {limit}" as an InvalidData error.
IoError file_too_long(std::uint64_t size, std::uint64_t limit);

// The paths of the folder's entries (the folder's path joined with each
// name), at most `max`; empty when refused or when the folder can't be listed.
std::vector<std::filesystem::path> vfs_read_dir(const std::filesystem::path& path, std::size_t max);

// ---- Questions (access mode: probe); a refusal or failure reads as false,
// none or an error as each says.

IoExpected<std::uint64_t> vfs_file_size(const std::filesystem::path& path);
bool vfs_exists(const std::filesystem::path& path);
bool vfs_is_dir(const std::filesystem::path& path);
bool vfs_is_file(const std::filesystem::path& path);
// The canonical absolute path; none on any error and always none in a tree.
std::optional<std::filesystem::path> vfs_canonicalize(const std::filesystem::path& path);

// ---- Held open (access mode: write)

// The disk file opened for reading and writing and held open by the caller,
// who closes it (recovery locks). With `create` it is made exclusively,
// owner-only; without, an existing regular file is opened without blocking.
// Never through a link; refused in a tree.
IoExpected<int> vfs_open_held(const std::filesystem::path& path, bool create);

// ---- Temporary names and folders

// Is `name` one of the replacing write's temporary names,
// "kestrova.{16 lower-case hexadecimal digits}.tmp"?
bool is_replace_temp_name(std::string_view name);

// A fresh random 64-bit value as exactly 16 lower-case hexadecimal digits,
// from a per-thread generator seeded once from the system's random source.
std::string random_file_token();

// A new folder "kestrova-XXXXXX" made with mkdtemp (mode 0700) in the
// system's temporary folder ($TMPDIR, else /tmp), for temporary files that
// must never share a name with someone else's. The caller removes it.
IoExpected<std::filesystem::path> make_private_temp_dir();

}  // namespace kestrova
