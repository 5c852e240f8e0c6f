#include "engine/session/sip_hash.hpp"

#include <bit>

namespace kestrova {
namespace {

struct SipState {
  std::uint64_t v0, v1, v2, v3;

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }
};

std::uint64_t load_le(const std::uint8_t* p, std::size_t n) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < n; ++i)
    v |= std::uint64_t{p[i]} << (8 * i);
  return v;
}

template <int kCompression, int kFinal>
std::uint64_t sip_hash(std::span<const std::uint8_t> bytes, std::uint64_t k0, std::uint64_t k1) {
  SipState s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
             k1 ^ 0x7465646279746573ULL};
  auto absorb = [&s](std::uint64_t m) {
    s.v3 ^= m;
    for (int i = 0; i < kCompression; ++i)
      s.round();
    s.v0 ^= m;
  };
  const std::size_t whole = bytes.size() / 8 * 8;
  for (std::size_t i = 0; i < whole; i += 8)
    absorb(load_le(bytes.data() + i, 8));
  // The last block carries the length's low byte in its top byte.
  absorb(load_le(bytes.data() + whole, bytes.size() - whole) |
         (std::uint64_t{bytes.size() & 0xff} << 56));
  s.v2 ^= 0xff;
  for (int i = 0; i < kFinal; ++i)
    s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace

std::uint64_t sip_hash13(std::span<const std::uint8_t> bytes, std::uint64_t k0, std::uint64_t k1) {
  return sip_hash<1, 3>(bytes, k0, k1);
}

std::uint64_t sip_hash24(std::span<const std::uint8_t> bytes, std::uint64_t k0, std::uint64_t k1) {
  return sip_hash<2, 4>(bytes, k0, k1);
}

HashInput& HashInput::u8(std::uint8_t v) {
  bytes.push_back(v);
  return *this;
}

HashInput& HashInput::u32(std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  return *this;
}

HashInput& HashInput::u64(std::uint64_t v) {
  for (int i = 0; i < 8; ++i)
    bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  return *this;
}

HashInput& HashInput::f32(float v) {
  return u32(std::bit_cast<std::uint32_t>(v));
}

HashInput& HashInput::text(std::string_view v) {
  bytes.insert(bytes.end(), v.begin(), v.end());
  return *this;
}

}  // namespace kestrova
