#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/services/file_layer.hpp"
#include "engine/services/tests/temp_folder.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing_files::TempFolder;

// A file of `size` bytes that takes no room on the disk.
bool make_sparse(const fs::path& p, off_t size) {
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool ok = ::ftruncate(fd, size) == 0;
  ::close(fd);
  return ok;
}

// The file's last access time moves only when it is read (the folder may
// be mounted relatime, so the time is set back first).
bool read_since(const fs::path& p, const struct timespec& before) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_atim.tv_sec != before.tv_sec || st.st_atim.tv_nsec != before.tv_nsec;
}

TEST(BoundedRead, AFileOverTheLimitIsRefusedFromItsSizeUnread) {
  TempFolder tmp;
  const fs::path big = tmp / "big.kestrova";
  constexpr std::uint64_t kLimit = 1024;
  const off_t sizes[] = {kLimit + 1, off_t{1} << 20, off_t{3} << 30};
  for (const off_t size : sizes) {
    ASSERT_TRUE(make_sparse(big, size));
    const struct timespec past[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, big.c_str(), past, 0), 0);

    const auto bounded = vfs_read_bounded(big, kLimit);
    ASSERT_TRUE(bounded) << bounded.error().message;
    EXPECT_TRUE(bounded->too_long) << size;
    EXPECT_EQ(bounded->size, static_cast<std::uint64_t>(size));
    EXPECT_TRUE(bounded->bytes.empty()) << size;
    EXPECT_FALSE(read_since(big, past[0])) << size;

    const auto whole = vfs_read(big, kLimit);
    ASSERT_FALSE(whole);
    EXPECT_EQ(whole.error().message, file_too_long(size, kLimit).message);
    EXPECT_FALSE(vfs_read_to_string(big, kLimit));
  }
}

TEST(BoundedRead, WholeFileReadsAreCappedByDefault) {
  TempFolder tmp;
  const fs::path big = tmp / "big.bin";
  ASSERT_TRUE(make_sparse(big, static_cast<off_t>(kMaxWholeFileBytes + 1)));
  const auto whole = vfs_read(big);
  ASSERT_FALSE(whole);
  EXPECT_EQ(whole.error().message,
            file_too_long(kMaxWholeFileBytes + 1, kMaxWholeFileBytes).message);
  EXPECT_FALSE(vfs_read_to_string(big));
}

TEST(BoundedRead, PipesAndDevicesAreRefusedWithoutWaiting) {
  TempFolder tmp;
  ASSERT_EQ(::mkfifo((tmp / "pipe").c_str(), 0600), 0);
  for (const fs::path& p : {tmp / "pipe", fs::path("/dev/zero"), fs::path("/dev/null")}) {
    const auto read = vfs_read_bounded(p, 1024);
    ASSERT_FALSE(read) << p;
    EXPECT_EQ(read.error().message, p.native() + " is not a regular file");
  }
}

}  // namespace
}  // namespace kestrova
