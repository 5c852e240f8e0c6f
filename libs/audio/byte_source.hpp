#pragma once
// The bytes a sound file is read from. Readers only ever read at absolute
// positions, so one source serves every opener in turn.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <vector>

#include "libs/audio/audio_error.hpp"

namespace kestrova {

class ByteSource {
 public:
  ByteSource() = default;
  explicit ByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t size() const { return bytes_.size(); }
  // A view of `length` bytes at `offset`, or the unexpected-end error when
  // the range overflows or passes the end.
  std::expected<std::span<const std::uint8_t>, AudioIoError> view(std::uint64_t offset,
                                                                  std::uint64_t length) const;
  std::span<const std::uint8_t> bytes() const { return bytes_; }

 private:
  std::span<const std::uint8_t> bytes_;
};

// A new buffer of `length` bytes read at `offset`, converted to AudioError.
std::expected<std::vector<std::uint8_t>, AudioError> source_read_bytes(const ByteSource& source,
                                                                       std::uint64_t offset,
                                                                       std::uint64_t length);
// The same bytes, or nothing on any failure.
std::optional<std::vector<std::uint8_t>> read_chunk_bytes(const ByteSource& source,
                                                          std::uint64_t offset,
                                                          std::uint64_t length);

// Little- and big-endian loads from byte spans; the caller checks the size.
inline std::uint16_t load_le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t load_le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint64_t load_le64(const std::uint8_t* p) {
  return load_le32(p) | (static_cast<std::uint64_t>(load_le32(p + 4)) << 32);
}
inline std::uint16_t load_be16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
inline std::uint32_t load_be32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}
inline std::uint64_t load_be64(const std::uint8_t* p) {
  return (static_cast<std::uint64_t>(load_be32(p)) << 32) | load_be32(p + 4);
}

}  // namespace kestrova
