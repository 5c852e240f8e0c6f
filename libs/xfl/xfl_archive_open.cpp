#include <algorithm>
#include <utility>
#include <vector>

#include "base/saturate.hpp"
#include "libs/xfl/xfl_archive.hpp"
#include "libs/xfl/xfl_reasons.hpp"
#include "libs/xfl/zip_directory.hpp"
#include "libs/xfl/zip_fields.hpp"
#include "libs/xfl/zip_names.hpp"

namespace kestrova {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint64_t kRecordSize = 46;
constexpr std::uint64_t kLocalHeaderSize = 30;
constexpr std::uint64_t kAllOnes32 = 0xFFFFFFFF;
constexpr std::uint16_t kZip64Field = 0x0001;
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflate = 8;
constexpr std::uint16_t kEncryptedFlags = 1 | 1 << 6;

// The bytes an entry occupies, from its local header to its data's end.
struct Span {
  std::uint64_t start;
  std::uint64_t end;
  std::string name;
};

XflError entry_error(std::string name, std::string_view reason) {
  return {XflErrorKind::DamagedEntry, std::move(name), {}, reason};
}

XflError named(XflErrorKind kind, std::string name) {
  return {kind, std::move(name), {}, {}};
}

// One central directory record, read with every check that bears on it.
class RecordReader {
 public:
  RecordReader(Bytes data, Bytes directory, const ZipDirectory& dir)
      : data_(data), dir_(directory), shift_(dir.shift), directory_start_(dir.start) {}

  std::uint64_t position() const { return at_; }

  std::optional<XflError> next(XflArchive& archive, std::vector<Span>& spans);

 private:
  std::optional<XflError> zip64_sizes(Bytes extra, const std::string& shown);
  std::optional<XflError> locate_data(const std::string& shown);
  std::optional<XflError> admit(XflArchive& archive, const std::string& name,
                                const std::string& shown);

  Bytes data_;
  Bytes dir_;
  std::uint64_t shift_;
  std::uint64_t directory_start_;
  std::uint64_t at_ = 0;
  XflEntry entry_;
  std::uint64_t header_offset_ = 0;
  std::uint64_t header_ = 0;
  std::uint64_t data_end_ = 0;
};

std::optional<XflError> RecordReader::zip64_sizes(Bytes extra, const std::string& shown) {
  const bool size = entry_.size == kAllOnes32, compressed = entry_.compressed_size == kAllOnes32,
             offset = header_offset_ == kAllOnes32;
  if (!size && !compressed && !offset) return std::nullopt;
  const auto field = zip_extra_field(extra, kZip64Field);
  if (!field) return entry_error(shown, xfl_reason::kNoZip64Sizes);
  std::uint64_t at = 0;
  for (auto [wanted, value] :
       {std::pair{size, &entry_.size}, std::pair{compressed, &entry_.compressed_size},
        std::pair{offset, &header_offset_}}) {
    if (!wanted) continue;
    const auto v = zip_field<8>(*field, at);
    if (!v) return entry_error(shown, xfl_reason::kZip64SizesCutShort);
    *value = *v;
    at += 8;
  }
  return std::nullopt;
}

std::optional<XflError> RecordReader::next(XflArchive& archive, std::vector<Span>& spans) {
  const XflError cut_short{XflErrorKind::Damaged, {}, {}, xfl_reason::kDirectoryCutShort};
  if (!zip_signature_at(dir_, at_, kZipCentralSignature) ||
      !zip_fits(at_, kRecordSize, dir_.size())) {
    return cut_short;
  }
  const std::uint64_t name_size = zip_u16(dir_, at_ + 28), extra_size = zip_u16(dir_, at_ + 30),
                      comment_size = zip_u16(dir_, at_ + 32);
  if (!zip_fits(at_, kRecordSize + name_size + extra_size + comment_size, dir_.size()))
    return cut_short;
  entry_ = {};
  entry_.flags = static_cast<std::uint16_t>(zip_u16(dir_, at_ + 8));
  entry_.method = static_cast<std::uint16_t>(zip_u16(dir_, at_ + 10));
  entry_.crc32 = static_cast<std::uint32_t>(zip_u32(dir_, at_ + 16));
  entry_.compressed_size = zip_u32(dir_, at_ + 20);
  entry_.size = zip_u32(dir_, at_ + 24);
  header_offset_ = zip_u32(dir_, at_ + 42);
  const Bytes name_bytes = dir_.subspan(at_ + kRecordSize, name_size);
  const Bytes extra = dir_.subspan(at_ + kRecordSize + name_size, extra_size);
  at_ += kRecordSize + name_size + extra_size + comment_size;

  auto name = zip_decode_name(name_bytes, extra, entry_.flags);
  if (!name) return name.error();
  std::string shown = zip_shown_name(*name);
  if (auto error = zip64_sizes(extra, shown)) return error;
  if (auto error = locate_data(shown)) return error;
  spans.push_back({header_, data_end_, shown});
  return admit(archive, *name, shown);
}

// The local header: only its signature and its two lengths are read, and
// the data must end before the central directory starts.
std::optional<XflError> RecordReader::locate_data(const std::string& shown) {
  header_ = zip_add(header_offset_, shift_);
  if (header_ == ~std::uint64_t{0}) return entry_error(shown, xfl_reason::kOutside);
  if (!zip_signature_at(data_, header_, kZipLocalSignature)) {
    return entry_error(shown, xfl_reason::kNoLocalHeader);
  }
  if (!zip_fits(header_, kLocalHeaderSize, data_.size())) {
    return entry_error(shown, xfl_reason::kOutside);
  }
  entry_.data_offset =
      header_ + kLocalHeaderSize + zip_u16(data_, header_ + 26) + zip_u16(data_, header_ + 28);
  data_end_ = zip_add(entry_.data_offset, entry_.compressed_size);
  if (data_end_ > directory_start_) return entry_error(shown, xfl_reason::kOutside);
  return std::nullopt;
}

// Folders are checked and dropped; files go into the table once.
std::optional<XflError> RecordReader::admit(XflArchive& archive, const std::string& name,
                                            const std::string& shown) {
  const bool folder = name.ends_with('/') || name.ends_with('\\');
  auto key = xfl_normalize_entry_name(name, shown);
  if (!key) return key.error();
  if (folder || key->empty()) {
    if (entry_.size != 0 || entry_.compressed_size > 2) {
      return entry_error(shown, xfl_reason::kFolderWithData);
    }
    return std::nullopt;
  }
  const bool encrypted = (entry_.flags & kEncryptedFlags) != 0;
  if (entry_.method == kMethodStored && !encrypted && entry_.size != entry_.compressed_size) {
    return entry_error(shown, xfl_reason::kStoredTwoSizes);
  }
  // Deflate cannot expand much beyond 1032:1; a larger claim is a bomb or damage.
  if (entry_.method == kMethodDeflate &&
      entry_.size > saturating_add<std::uint64_t>(
                        saturating_mul<std::uint64_t>(entry_.compressed_size, 1024), 4096)) {
    return named(XflErrorKind::ExpansionTooLarge, shown);
  }
  if (!archive.entries.emplace(std::move(*key), entry_).second) {
    return named(XflErrorKind::DuplicateName, shown);
  }
  return std::nullopt;
}

// Entries that share bytes (the overlapping-entry bomb) are refused.
std::optional<XflError> check_overlaps(std::vector<Span>& spans) {
  std::stable_sort(spans.begin(), spans.end(),
                   [](const Span& a, const Span& b) { return a.start < b.start; });
  for (std::size_t i = 1; i < spans.size(); ++i) {
    if (spans[i].start < spans[i - 1].end) {
      return XflError{XflErrorKind::SharedBytes, spans[i - 1].name, spans[i].name, {}};
    }
  }
  return std::nullopt;
}

}  // namespace

std::expected<XflArchive, XflError> xfl_open_archive(std::span<const std::uint8_t> data) {
  const auto end_record = zip_find_end_record(data);
  if (!end_record) return std::unexpected(end_record.error());
  const auto dir = zip_read_end_record(data, *end_record);
  if (!dir) return std::unexpected(dir.error());
  XflArchive archive;
  archive.data = data;
  archive.entries.reserve(dir->count);
  std::vector<Span> spans;
  spans.reserve(dir->count);
  RecordReader reader(data, data.subspan(dir->start, dir->size), *dir);
  for (std::uint64_t i = 0; i < dir->count; ++i) {
    if (auto error = reader.next(archive, spans)) return std::unexpected(std::move(*error));
  }
  if (reader.position() != dir->size) {
    return std::unexpected(XflError{XflErrorKind::Damaged, {}, {}, xfl_reason::kDirectoryTrailing});
  }
  if (auto error = check_overlaps(spans)) return std::unexpected(std::move(*error));
  archive.budget = kXflReadBudget;
  return archive;
}

std::expected<std::string, XflError> xfl_normalize_entry_name(std::string_view name,
                                                              std::string_view shown) {
  const auto outside = [&] {
    return std::unexpected(named(XflErrorKind::OutsideDocument, std::string(shown)));
  };
  std::string slashed(name);
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  if (slashed.starts_with('/') || slashed.find('\0') != std::string::npos) return outside();
  std::string out;
  std::uint64_t kept = 0;
  for (std::size_t pos = 0; pos <= slashed.size();) {
    const std::size_t slash = std::min(slashed.find('/', pos), slashed.size());
    const std::string_view part = std::string_view(slashed).substr(pos, slash - pos);
    pos = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") return outside();
    if (kept == 0 && part.find(':') != std::string_view::npos) return outside();
    if (kept++ != 0) out += '/';
    out += part;
  }
  if (kept > kXflMaxFolders + 1)
    return std::unexpected(named(XflErrorKind::TooDeep, std::string(shown)));
  return out;
}

}  // namespace kestrova
