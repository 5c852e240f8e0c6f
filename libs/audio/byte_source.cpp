#include "libs/audio/byte_source.hpp"

#include <new>

namespace kestrova {

std::expected<std::span<const std::uint8_t>, AudioIoError> ByteSource::view(
    std::uint64_t offset, std::uint64_t length) const {
  if (offset > bytes_.size() || length > bytes_.size() - offset) {
    return std::unexpected(read_past_end_error());
  }
  return bytes_.subspan(offset, length);
}

std::expected<std::vector<std::uint8_t>, AudioError> source_read_bytes(const ByteSource& source,
                                                                       std::uint64_t offset,
                                                                       std::uint64_t length) {
  auto bytes = source.view(offset, length);
  if (!bytes) return std::unexpected(io_to_audio_error(std::move(bytes.error())));
  return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

std::optional<std::vector<std::uint8_t>> read_chunk_bytes(const ByteSource& source,
                                                          std::uint64_t offset,
                                                          std::uint64_t length) {
  auto bytes = source.view(offset, length);
  if (!bytes) return std::nullopt;
  return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

}  // namespace kestrova
