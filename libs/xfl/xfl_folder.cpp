#include "libs/xfl/xfl_folder.hpp"

#include <algorithm>

namespace kestrova {

std::expected<std::optional<std::vector<std::uint8_t>>, XflError> xfl_read_folder_file(
    XflFolder& folder, std::string_view name) {
  const std::string shown(name);
  auto relative = xfl_normalize_entry_name(name, shown);
  if (!relative) return std::unexpected(relative.error());
  if (relative->empty()) return std::nullopt;
  const std::uint64_t limit = std::min(kXflMaxEntryBytes, folder.budget);
  XflFileRead got = folder.read(*relative, limit);
  switch (got.status) {
    case XflFileRead::Status::Missing:
      return std::nullopt;
    case XflFileRead::Status::Failed:
      return std::unexpected(XflError{XflErrorKind::FileLayer, shown, std::move(got.error), {}});
    case XflFileRead::Status::TooLarge:
      break;
    case XflFileRead::Status::Read:
      if (got.bytes.size() <= limit) {
        folder.budget -= got.bytes.size();
        return std::optional(std::move(got.bytes));
      }
      break;
  }
  // Over the budget but within the per-file limit counts against the whole read.
  if (limit < kXflMaxEntryBytes)
    return std::unexpected(XflError{XflErrorKind::TooLargeInAll, {}, {}, {}});
  return std::unexpected(XflError{XflErrorKind::EntryTooLarge, shown, {}, {}});
}

}  // namespace kestrova
