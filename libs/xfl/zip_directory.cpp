#include "libs/xfl/zip_directory.hpp"

#include <optional>
#include <unordered_map>

#include "libs/xfl/xfl_reasons.hpp"
#include "libs/xfl/zip_fields.hpp"

namespace kestrova {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint64_t kEndRecordSize = 22;
constexpr std::uint64_t kMaxComment = 65'535;
constexpr std::uint64_t kCentralRecordSize = 46;
constexpr std::uint64_t kZip64RecordSize = 56;
constexpr std::uint64_t kLocatorSize = 20;
constexpr std::uint64_t kFailed = ~std::uint64_t{0};

// What an end record (with its ZIP64 record) says about the directory.
struct EndFields {
  bool zip64 = false;
  std::uint64_t count = 0;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;
  std::uint64_t end_pos = 0;   // where the directory should end
  std::uint64_t zip64_at = 0;  // the ZIP64 record, when there is one
};

bool wants_zip64(Bytes d, std::uint64_t at) {
  return zip_u16(d, at + 10) == 0xFFFF || zip_u32(d, at + 12) == 0xFFFFFFFF ||
         zip_u32(d, at + 16) == 0xFFFFFFFF;
}

// The ZIP64 record that a locator at `locator` leads to: where it says, or,
// behind prepended bytes, the minimal record right before the locator.
std::optional<std::uint64_t> zip64_record(Bytes d, std::uint64_t locator) {
  if (!zip_fits(locator, 16, d.size())) return std::nullopt;
  const std::uint64_t stored = zip_u64(d, locator + 8);
  if (zip_signature_at(d, stored, kZip64EndSignature) &&
      zip_fits(stored, kZip64RecordSize, d.size()) &&
      zip_add(zip_add(stored, 12), zip_u64(d, stored + 4)) == locator &&
      zip_add(zip_u64(d, stored + 48), zip_u64(d, stored + 40)) == stored) {
    return stored;
  }
  if (locator < kZip64RecordSize) return std::nullopt;
  const std::uint64_t r = locator - kZip64RecordSize;
  if (r <= stored || !zip_signature_at(d, r, kZip64EndSignature) || zip_u64(d, r + 4) != 44) {
    return std::nullopt;
  }
  const std::uint64_t offset = zip_u64(d, r + 48), size = zip_u64(d, r + 40);
  if (zip_add(offset, size) != stored || size > r) return std::nullopt;
  const bool empty = zip_u64(d, r + 24) == 0 && zip_u64(d, r + 32) == 0 && size == 0;
  if (!empty && (r - size <= offset || !zip_signature_at(d, r - size, kZipCentralSignature))) {
    return std::nullopt;
  }
  return r;
}

// The ZIP64 record behind a locator right before the end record at `at`.
std::optional<std::uint64_t> zip64_record_for(Bytes d, std::uint64_t at) {
  if (at < kLocatorSize || !zip_signature_at(d, at - kLocatorSize, kZip64LocatorSignature)) {
    return std::nullopt;
  }
  return zip64_record(d, at - kLocatorSize);
}

// A ZIP64 record is used whenever one stands before the end record, not only
// when the end record's fields are all ones: writers (Python's zipfile among
// them) add ZIP64 records while the plain fields still hold the true values,
// and the directory then ends at the ZIP64 record.
std::optional<EndFields> end_fields(Bytes d, std::uint64_t at) {
  EndFields f;
  const auto record = zip64_record_for(d, at);
  f.zip64 = record.has_value();
  if (!record) {
    if (wants_zip64(d, at)) return std::nullopt;
    f.count = zip_u16(d, at + 10);
    f.size = zip_u32(d, at + 12);
    f.offset = zip_u32(d, at + 16);
    f.end_pos = at;
    return f;
  }
  f.zip64_at = *record;
  f.count = zip_u64(d, *record + 32);
  f.size = zip_u64(d, *record + 40);
  f.offset = zip_u64(d, *record + 48);
  f.end_pos = *record;
  return f;
}

// Where the directory really starts: as stored, or shifted by prepended
// bytes so that it ends where the end records begin.
std::optional<ZipDirectory> place(Bytes d, const EndFields& f) {
  ZipDirectory dir{f.count, f.size, 0, 0};
  const auto signed_at = [&](std::uint64_t at) {
    return f.count == 0 || zip_signature_at(d, at, kZipCentralSignature);
  };
  if (zip_add(f.offset, f.size) == f.end_pos && signed_at(f.offset)) {
    dir.start = f.offset;
  } else if (f.size <= f.end_pos && f.end_pos - f.size > f.offset &&
             signed_at(f.end_pos - f.size)) {
    dir.start = f.end_pos - f.size;
    dir.shift = dir.start - f.offset;
  } else {
    return std::nullopt;
  }
  if (!zip_fits(dir.start, dir.size, d.size())) return std::nullopt;
  return dir;
}

// Walks central directory records in power-of-two strides, remembering the
// outcome of every (position, stride) for the whole scan: many candidates
// over one directory then cost few new records each.
class RecordWalker {
 public:
  explicit RecordWalker(Bytes d) : d_(d) {}

  // The end of `count` records from `at`, or kFailed.
  std::uint64_t walk(std::uint64_t at, std::uint64_t count) {
    for (unsigned k = 0; count != 0 && at != kFailed; ++k, count >>= 1) {
      if (count & 1) at = stride(at, k);
    }
    return at;
  }

 private:
  std::uint64_t stride(std::uint64_t at, unsigned k) {
    const std::uint64_t key = at << 6 | k;
    if (const auto it = memo_.find(key); it != memo_.end()) return it->second;
    std::uint64_t end;
    if (k == 0) {
      end = one_record(at);
    } else {
      end = stride(at, k - 1);
      if (end != kFailed) end = stride(end, k - 1);
    }
    memo_.emplace(key, end);
    return end;
  }

  std::uint64_t one_record(std::uint64_t at) const {
    if (!zip_signature_at(d_, at, kZipCentralSignature) ||
        !zip_fits(at, kCentralRecordSize, d_.size())) {
      return kFailed;
    }
    const std::uint64_t end = at + kCentralRecordSize + zip_u16(d_, at + 28) +
                              zip_u16(d_, at + 30) + zip_u16(d_, at + 32);
    return end <= d_.size() ? end : kFailed;
  }

  Bytes d_;
  std::unordered_map<std::uint64_t, std::uint64_t> memo_;
};

enum class Validity { Invalid, Valid, EmptyShifted };

Validity validate(Bytes d, std::uint64_t at, RecordWalker& walker) {
  const auto fields = end_fields(d, at);
  if (!fields) return Validity::Invalid;
  const auto dir = place(d, *fields);
  if (!dir) return Validity::Invalid;
  // Too many to walk; opening will refuse the count anyway.
  if (fields->zip64 && dir->count > kXflMaxEntries) return Validity::Valid;
  if (walker.walk(dir->start, dir->count) != dir->start + dir->size) return Validity::Invalid;
  return dir->count == 0 && dir->shift != 0 ? Validity::EmptyShifted : Validity::Valid;
}

XflError damaged(std::string_view reason) {
  return {XflErrorKind::Damaged, {}, {}, reason};
}

}  // namespace

std::expected<std::uint64_t, XflError> zip_find_end_record(Bytes d) {
  if (d.size() < kEndRecordSize) return std::unexpected(XflError{});
  const std::uint64_t highest = d.size() - kEndRecordSize;
  const std::uint64_t lowest = highest > kMaxComment ? highest - kMaxComment : 0;
  RecordWalker walker(d);
  std::optional<std::uint64_t> lowest_seen, empty_shifted;
  for (std::uint64_t at = highest + 1; at-- > lowest;) {
    if (!zip_signature_at(d, at, kZipEndSignature)) continue;
    if (at + kEndRecordSize + zip_u16(d, at + 20) > d.size()) continue;
    lowest_seen = at;
    const Validity v = validate(d, at, walker);
    if (v == Validity::Valid) return at;
    if (v == Validity::EmptyShifted) empty_shifted = at;
  }
  if (empty_shifted) return *empty_shifted;
  if (lowest_seen) return *lowest_seen;
  return std::unexpected(XflError{});
}

std::expected<ZipDirectory, XflError> zip_read_end_record(Bytes d, std::uint64_t at) {
  if (!zip_fits(at, kEndRecordSize, d.size()))
    return std::unexpected(damaged(xfl_reason::kEndCutShort));
  const XflError split{XflErrorKind::ArchiveFeature, {}, {}, xfl_reason::kSplit};
  if (zip_u16(d, at + 4) != 0 || zip_u16(d, at + 6) != 0 ||
      zip_u16(d, at + 8) != zip_u16(d, at + 10)) {
    return std::unexpected(split);
  }
  const auto found = end_fields(d, at);
  if (!found) return std::unexpected(damaged(xfl_reason::kZip64Missing));
  const EndFields fields = *found;
  if (fields.zip64) {
    const std::uint64_t r = fields.zip64_at;
    if (!zip_fits(r, kZip64RecordSize, d.size()))
      return std::unexpected(damaged(xfl_reason::kZip64CutShort));
    if (zip_u32(d, r + 16) != 0 || zip_u32(d, r + 20) != 0 ||
        zip_u64(d, r + 24) != zip_u64(d, r + 32)) {
      return std::unexpected(split);
    }
  }
  const auto dir = place(d, fields);
  if (!dir) return std::unexpected(damaged(xfl_reason::kDirectoryOutside));
  if (dir->count > kXflMaxEntries)
    return std::unexpected(XflError{XflErrorKind::TooManyFiles, {}, {}, {}});
  if (dir->size / kCentralRecordSize < dir->count)
    return std::unexpected(damaged(xfl_reason::kDirectoryCutShort));
  return *dir;
}

}  // namespace kestrova
