#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "libs/xfl/xfl_archive.hpp"
#include "libs/xfl/xfl_reasons.hpp"
#include "libs/xfl/zip_fields.hpp"
#include "libs/xfl/zip_output.hpp"

namespace kestrova {
namespace {

constexpr std::uint16_t kEncryptedFlags = 1 | 1 << 6;

std::string_view method_feature(std::uint16_t method) {
  switch (method) {
    case 9:
      return "Deflate64 compression";
    case 12:
      return "bzip2 compression";
    case 14:
      return "LZMA compression";
    case 93:
      return "Zstandard compression";
    case 95:
      return "XZ compression";
    case 99:
      return "AES encryption";
    default:
      return "an unknown compression method";
  }
}

enum class Inflated { Done, PastLimit, Damaged };

// Raw Deflate into `out`, at most `limit` bytes. The buffer grows with the
// output rather than being sized from the entry's claim, and one byte past
// the limit is tried so that a stream longer than its claim is told apart
// from a damaged one.
Inflated inflate_raw(std::span<const std::uint8_t> in, std::uint64_t limit,
                     std::vector<std::uint8_t>& out) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return Inflated::Damaged;
  struct End {
    z_stream* z;
    ~End() { inflateEnd(z); }
  } end{&z};
  z.next_in = const_cast<Bytef*>(in.data());
  std::uint64_t in_left = in.size();
  const auto grow_to = [&](std::uint64_t size) {
    zip_reserve_output(out, size - out.size());
    out.resize(size);
  };
  grow_to(std::min<std::uint64_t>(limit, std::max<std::uint64_t>(in.size() * 4, 64 * 1024)));
  std::uint64_t produced = 0;
  for (;;) {
    if (produced == out.size() && out.size() < limit)
      grow_to(std::min<std::uint64_t>(limit, out.size() * 2));
    std::uint8_t probe = 0;
    const bool probing = produced == limit;
    z.next_out = probing ? &probe : out.data() + produced;
    const std::uint64_t room = probing ? 1 : out.size() - produced;
    z.avail_out = static_cast<uInt>(std::min<std::uint64_t>(room, 1u << 30));
    const uInt in_now = static_cast<uInt>(std::min<std::uint64_t>(in_left, 1u << 30));
    z.avail_in = in_now;
    const uInt out_before = z.avail_out;
    const int rc = inflate(&z, Z_NO_FLUSH);
    in_left -= in_now - z.avail_in;
    const uInt wrote = out_before - z.avail_out;
    if (probing && wrote > 0) return Inflated::PastLimit;
    produced += probing ? 0 : wrote;
    if (rc == Z_STREAM_END) {
      out.resize(produced);
      return Inflated::Done;
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) return Inflated::Damaged;
    // No progress: the input ran out before the stream ended.
    if (wrote == 0 && z.avail_in == in_now) return Inflated::Damaged;
  }
}

}  // namespace

std::expected<std::optional<std::vector<std::uint8_t>>, XflError> xfl_read_entry_data(
    XflArchive& archive, std::string_view name) {
  const auto found = archive.entries.find(std::string(name));
  if (found == archive.entries.end()) return std::nullopt;
  const XflEntry& e = found->second;
  const auto fail = [&](XflErrorKind kind, std::string_view detail = {}) {
    return std::unexpected(XflError{kind, std::string(name), {}, detail});
  };
  if (e.flags & kEncryptedFlags) return fail(XflErrorKind::EntryFeature, xfl_reason::kEncryption);
  if (e.method != 0 && e.method != 8)
    return fail(XflErrorKind::EntryFeature, method_feature(e.method));
  if (e.size > kXflMaxEntryBytes || e.compressed_size > kXflMaxEntryBytes) {
    return fail(XflErrorKind::EntryTooLarge);
  }
  if (e.size > archive.budget)
    return std::unexpected(XflError{XflErrorKind::TooLargeInAll, {}, {}, {}});
  if (!zip_fits(e.data_offset, e.compressed_size, archive.data.size())) {
    return fail(XflErrorKind::DamagedEntry, xfl_reason::kOutside);
  }
  const auto stored = archive.data.subspan(e.data_offset, e.compressed_size);
  std::vector<std::uint8_t> bytes;
  if (e.method == 0) {
    zip_reserve_output(bytes, stored.size());
    bytes.assign(stored.begin(), stored.end());
  } else {
    switch (inflate_raw(stored, std::max<std::uint64_t>(e.size, 1), bytes)) {
      case Inflated::PastLimit:
        return fail(XflErrorKind::DamagedEntry, xfl_reason::kExpandsPast);
      case Inflated::Damaged:
        return fail(XflErrorKind::DamagedEntry, xfl_reason::kDamagedData);
      case Inflated::Done:
        break;
    }
  }
  if (bytes.size() != e.size) return fail(XflErrorKind::DamagedEntry, xfl_reason::kWrongSize);
  if (crc32_z(0, bytes.data(), bytes.size()) != e.crc32) {
    return fail(XflErrorKind::DamagedEntry, xfl_reason::kChecksum);
  }
  archive.budget -= e.size;
  return std::optional(std::move(bytes));
}

}  // namespace kestrova
