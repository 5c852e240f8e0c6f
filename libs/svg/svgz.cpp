#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "libs/svg/svg_source.hpp"

namespace kestrova {
namespace {

// A name or comment in a gzip header longer than this is refused: real files
// never come near it, and the scan stays bounded.
constexpr std::size_t kHeaderFieldCap = 65'535;

struct Member {
  bool header_read = false;
  const char* fault = nullptr;  // null when the member was read in full
  std::size_t consumed = 0;     // header, body and trailer
};

bool is_gzip(std::string_view bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
         static_cast<unsigned char>(bytes[1]) == 0x8B;
}

std::uint32_t le32(const unsigned char* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

// Reads the RFC 1952 header; answers its length, or sets the fault.
std::size_t read_header(std::string_view in, Member& m) {
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  const std::size_t n = in.size();
  if (n < 10) return m.fault = "unexpected end of file", 0;
  const unsigned flags = p[3];
  if (p[2] != 8 || (flags & 0xE0) != 0) return m.fault = "invalid gzip header", 0;
  std::size_t pos = 10;
  if (flags & 4) {
    if (n - pos < 2) return m.fault = "unexpected end of file", 0;
    const std::size_t xlen = p[pos] | std::size_t{p[pos + 1]} << 8;
    pos += 2;
    if (n - pos < xlen) return m.fault = "unexpected end of file", 0;
    pos += xlen;
  }
  for (unsigned bit : {8u, 16u}) {
    if (!(flags & bit)) continue;
    const std::size_t limit = std::min(n - pos, kHeaderFieldCap + 1);
    const void* zero = std::memchr(p + pos, 0, limit);
    if (!zero) {
      return m.fault =
                 limit > kHeaderFieldCap ? "gzip header field too long" : "unexpected end of file",
             0;
    }
    pos = static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - p) + 1;
  }
  if (flags & 2) {
    if (n - pos < 2) return m.fault = "unexpected end of file", 0;
    const auto crc = crc32(0, p, static_cast<uInt>(pos)) & 0xFFFF;
    if (crc != (p[pos] | std::size_t{p[pos + 1]} << 8)) return m.fault = "invalid gzip header", 0;
    pos += 2;
  }
  m.header_read = true;
  return pos;
}

class Inflater {
 public:
  Inflater() { ok_ = inflateInit2(&z_, -15) == Z_OK; }
  ~Inflater() {
    if (ok_) inflateEnd(&z_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  bool ok() const { return ok_; }
  z_stream& z() { return z_; }

 private:
  z_stream z_{};
  bool ok_ = false;
};

// Inflates the raw deflate body into `out`, taking at most `room` bytes.
// Answers the fault, or null; `stopped` tells that the room ran out first.
const char* inflate_body(std::string_view in, std::string& out, std::uint64_t room,
                         std::size_t& used, std::uint32_t& crc, bool& stopped) {
  Inflater inf;
  if (!inf.ok()) return "out of memory";
  z_stream& z = inf.z();
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  std::array<unsigned char, 65'536> chunk;
  std::size_t left_in = in.size();
  std::uint64_t taken = 0;
  for (;;) {
    if (z.avail_in == 0 && left_in > 0) {
      z.avail_in = static_cast<uInt>(std::min<std::size_t>(left_in, 1u << 30));
      left_in -= z.avail_in;
    }
    const auto want = static_cast<uInt>(std::min<std::uint64_t>(chunk.size(), room - taken));
    z.next_out = chunk.data();
    z.avail_out = want;
    const int rc = inflate(&z, Z_NO_FLUSH);
    const std::size_t got = want - z.avail_out;
    crc = static_cast<std::uint32_t>(crc32(crc, chunk.data(), static_cast<uInt>(got)));
    out.append(reinterpret_cast<const char*>(chunk.data()), got);
    taken += got;
    used = in.size() - left_in - z.avail_in;
    if (rc == Z_STREAM_END) return nullptr;
    if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT) return "corrupt deflate stream";
    if (rc == Z_MEM_ERROR) return "out of memory";
    if (taken >= room) return stopped = true, nullptr;
    if (rc == Z_BUF_ERROR || (z.avail_in == 0 && left_in == 0 && got == 0)) {
      return "incomplete deflate stream";
    }
  }
}

Member read_member(std::string_view in, std::string& out, std::uint64_t room, bool& stopped) {
  Member m;
  const std::size_t header = read_header(in, m);
  if (m.fault) return m;
  const std::size_t before = out.size();
  std::size_t used = 0;
  std::uint32_t crc = 0;
  m.fault = inflate_body(in.substr(header), out, room, used, crc, stopped);
  if (m.fault || stopped) return m;
  const std::string_view trailer = in.substr(header + used);
  if (trailer.size() < 8) return m.fault = "unexpected end of file", m;
  const auto* t = reinterpret_cast<const unsigned char*>(trailer.data());
  const auto size = static_cast<std::uint32_t>(out.size() - before);
  if (le32(t) != crc || le32(t + 4) != size) {
    m.fault = "corrupt gzip stream does not have a matching checksum";
  }
  m.consumed = header + used + 8;
  return m;
}

SvgDecodeError too_large(std::uint64_t limit) {
  return {SvgDecodeError::Kind::TooLarge, limit, {}};
}

}  // namespace

std::expected<std::string, SvgDecodeError> decompress_svgz(std::string_view bytes,
                                                           std::uint64_t limit) {
  if (!is_gzip(bytes)) {
    if (bytes.size() > limit) return std::unexpected(too_large(limit));
    return std::string(bytes);
  }
  std::string out;
  std::string_view rest = bytes;
  bool first = true;
  while (is_gzip(rest)) {
    const std::size_t before = out.size();
    const std::uint64_t room = out.size() > limit ? 1 : limit - out.size() + 1;
    bool stopped = false;
    const Member m = read_member(rest, out, room, stopped);
    if (out.size() > limit) return std::unexpected(too_large(limit));
    if (m.fault) {
      if (!first && !m.header_read) {
        out.resize(before);
        break;
      }
      return std::unexpected(SvgDecodeError{SvgDecodeError::Kind::Damaged, 0, m.fault});
    }
    if (m.consumed == 0) break;
    rest.remove_prefix(m.consumed);
    first = false;
  }
  if (is_gzip(out)) {
    return std::unexpected(SvgDecodeError{SvgDecodeError::Kind::NestedCompression, out.size(), {}});
  }
  return out;
}

}  // namespace kestrova
