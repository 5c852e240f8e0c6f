#pragma once
// A read-only memory mapping of a whole file, released with the object.
//
// Font files are mapped for the length of one operation and never copied.
// A file shrunk by another process while mapped can still fault on access;
// fonts are not rewritten in place by their installers, so that risk is
// accepted rather than paying for a copy of every face read.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace kestrova {

class MappedFile {
 public:
  // None when the file cannot be opened, is not a regular file, is empty,
  // is larger than `max_bytes` or cannot be mapped.
  static std::optional<MappedFile> open(const std::filesystem::path& path, std::uint64_t max_bytes);

  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
  // Identity of the file mapped, for telling two paths of one file apart.
  std::uint64_t device() const { return device_; }
  std::uint64_t inode() const { return inode_; }

 private:
  MappedFile() = default;
  void release();

  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
};

}  // namespace kestrova
