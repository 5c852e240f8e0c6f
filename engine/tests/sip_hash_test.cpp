#include "engine/session/sip_hash.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kestrova {
namespace {

std::vector<std::uint8_t> counting_bytes(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i)
    bytes[i] = static_cast<std::uint8_t>(i);
  return bytes;
}

// The published SipHash-2-4 vectors (key 00 01 .. 0f) check the rounds and
// the padding both variants share.
TEST(SipHash, MatchesThePublishedTwoFourVectors) {
  constexpr std::uint64_t k0 = 0x0706050403020100ULL;
  constexpr std::uint64_t k1 = 0x0f0e0d0c0b0a0908ULL;
  EXPECT_EQ(sip_hash24({}, k0, k1), 0x726fdb47dd0e0e31ULL);
  EXPECT_EQ(sip_hash24(counting_bytes(15), k0, k1), 0xa129ca6149be45e5ULL);
}

// Values from an independent SipHash-1-3 with zero keys (CPython's bytes
// hash with its secret zeroed).
TEST(SipHash, OneThreeWithZeroKeys) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::uint64_t expected;
  };
  const Case cases[] = {
      {{'a', 'b', 'c'}, 13851880170939887858ULL},
      {counting_bytes(15), 17514137373579004394ULL},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sip_hash13(c.bytes), c.expected) << c.bytes.size();
}

TEST(SipHash, InputWritesLittleEndianAndFloatBits) {
  HashInput h;
  h.u8(0xAB).u32(0x01020304).u64(0x1122334455667788ULL).f32(1.0f).text("ok");
  const std::vector<std::uint8_t> expected = {0xAB, 0x04, 0x03, 0x02, 0x01, 0x88, 0x77,
                                              0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0x00,
                                              0x00, 0x80, 0x3F, 'o',  'k'};
  EXPECT_EQ(h.bytes, expected);
  EXPECT_EQ(h.sip13(), sip_hash13(expected));
}

}  // namespace
}  // namespace kestrova
