#include <algorithm>

#include "libs/cfb/cfb_chain.hpp"
#include "libs/cfb/compound_file.hpp"

namespace kestrova {

std::expected<std::vector<std::uint8_t>, CfbError> cfb_read_stream(const CompoundFile& file,
                                                                   std::uint64_t entry_index,
                                                                   std::uint64_t max_bytes) {
  if (entry_index >= file.entries.size()) {
    return std::unexpected(CfbError{CfbErrorKind::NoEntry, "entry " + std::to_string(entry_index)});
  }
  const CfbEntry& entry = file.entries[entry_index];
  if (entry.kind != CfbEntryKind::Stream) {
    return std::unexpected(cfb_invalid(cfb_quoted(entry.name) + " is not a stream"));
  }
  const std::uint64_t limit = std::min(max_bytes, file.max_stream_bytes);
  if (entry.size > limit) {
    return std::unexpected(CfbError{CfbErrorKind::Limit, "stream " + cfb_quoted(entry.name) +
                                                             " is " + std::to_string(entry.size) +
                                                             " bytes, the limit is " +
                                                             std::to_string(limit)});
  }
  if (entry.size == 0) return std::vector<std::uint8_t>();
  if (entry.size > file.data.size()) {
    return std::unexpected(
        cfb_invalid("stream " + cfb_quoted(entry.name) + " is larger than the file"));
  }
  if (entry.size < file.mini_stream_cutoff) {
    return cfb_read_mini_chain(file, entry.start_sector, entry.size);
  }
  auto bytes = cfb_read_chain(file, entry.start_sector, entry.size);
  if (bytes && bytes->size() < entry.size)
    return std::unexpected(cfb_invalid("stream is truncated"));
  return bytes;
}

}  // namespace kestrova
