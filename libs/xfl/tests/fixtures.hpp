#pragma once
// A small zip writer for the XFL tests. Every field the reader checks can be
// set on purpose (sizes, CRC, flags, offsets, extra fields, end records,
// prepended bytes), so each damaged archive is a few lines of a table.
// Well-formed archives come from Python's zipfile in the oracle tests.

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::testing {

struct ZipSpecEntry {
  std::string name;  // the stored name bytes
  std::string data;  // uncompressed
  std::uint16_t method = 0;
  std::uint16_t flags = 0;
  std::optional<std::string>
      stored;  // the bytes written as the entry's data, instead of `data` (compressed)
  std::optional<std::uint32_t> crc;
  std::optional<std::uint64_t> size;
  std::optional<std::uint64_t> compressed_size;
  std::optional<std::uint64_t> header_offset;
  std::string extra;   // central directory extra field
  bool zip64 = false;  // sizes and offset as 0xFFFFFFFF with a ZIP64 extra field
};

struct ZipSpec {
  std::vector<ZipSpecEntry> entries;
  std::string comment;
  std::string prefix;  // bytes put in front, offsets left as they are
  bool zip64_end = false;
  std::uint16_t disk = 0;
  std::optional<std::uint16_t> disk_entries;
};

inline void put_le(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out += static_cast<char>(v >> (8 * i));
}

inline std::string raw_deflate(std::string_view data, int level = 6) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

inline std::uint32_t crc_of(std::string_view data) {
  return static_cast<std::uint32_t>(
      crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

inline std::string extra_field(std::uint16_t id, std::string_view data) {
  std::string out;
  put_le(out, id, 2);
  put_le(out, data.size(), 2);
  return out + std::string(data);
}

inline std::string make_zip(const ZipSpec& spec) {
  std::string body, central;
  for (const ZipSpecEntry& e : spec.entries) {
    const std::string stored = e.stored ? *e.stored : e.method == 8 ? raw_deflate(e.data) : e.data;
    const std::uint64_t offset = e.header_offset.value_or(body.size());
    const std::uint32_t crc = e.crc.value_or(crc_of(e.data));
    const std::uint64_t size = e.size.value_or(e.data.size());
    const std::uint64_t csize = e.compressed_size.value_or(stored.size());
    body += "PK\x03\x04";
    put_le(body, 20, 2);
    put_le(body, e.flags, 2);
    put_le(body, e.method, 2);
    put_le(body, 0, 4);  // time and date
    put_le(body, crc, 4);
    put_le(body, csize, 4);
    put_le(body, size, 4);
    put_le(body, e.name.size(), 2);
    put_le(body, 0, 2);
    body += e.name + stored;

    std::string extra = e.extra;
    if (e.zip64) {
      std::string z64;
      put_le(z64, size, 8);
      put_le(z64, csize, 8);
      put_le(z64, offset, 8);
      extra = extra_field(1, z64) + extra;
    }
    central += "PK\x01\x02";
    put_le(central, 45, 2);
    put_le(central, 20, 2);
    put_le(central, e.flags, 2);
    put_le(central, e.method, 2);
    put_le(central, 0, 4);
    put_le(central, crc, 4);
    put_le(central, e.zip64 ? 0xFFFFFFFF : csize, 4);
    put_le(central, e.zip64 ? 0xFFFFFFFF : size, 4);
    put_le(central, e.name.size(), 2);
    put_le(central, extra.size(), 2);
    put_le(central, 0, 2);  // comment
    put_le(central, 0, 2);  // disk
    put_le(central, 0, 2);
    put_le(central, 0, 4);
    put_le(central, e.zip64 ? 0xFFFFFFFF : offset, 4);
    central += e.name + extra;
  }
  std::string out = body + central;
  const std::uint64_t count = spec.entries.size();
  if (spec.zip64_end) {
    const std::uint64_t record = out.size();
    out += "PK\x06\x06";
    put_le(out, 44, 8);
    put_le(out, 45, 2);
    put_le(out, 45, 2);
    put_le(out, spec.disk, 4);
    put_le(out, spec.disk, 4);
    put_le(out, spec.disk_entries.value_or(count), 8);
    put_le(out, count, 8);
    put_le(out, central.size(), 8);
    put_le(out, body.size(), 8);
    out += "PK\x06\x07";
    put_le(out, 0, 4);
    put_le(out, record, 8);
    put_le(out, 1, 4);
  }
  out += "PK\x05\x06";
  put_le(out, spec.zip64_end ? 0 : spec.disk, 2);
  put_le(out, spec.zip64_end ? 0 : spec.disk, 2);
  put_le(out, spec.zip64_end ? 0xFFFF : spec.disk_entries.value_or(count), 2);
  put_le(out, spec.zip64_end ? 0xFFFF : count, 2);
  put_le(out, spec.zip64_end ? 0xFFFFFFFF : central.size(), 4);
  put_le(out, spec.zip64_end ? 0xFFFFFFFF : body.size(), 4);
  put_le(out, spec.comment.size(), 2);
  return spec.prefix + out + spec.comment;
}

inline std::span<const std::uint8_t> as_bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

inline std::string as_string(const std::vector<std::uint8_t>& v) {
  return {v.begin(), v.end()};
}

}  // namespace kestrova::testing
