#pragma once
// SipHash-1-3 with fixed keys: the 64-bit hash behind the render cache keys.
// Fixed keys make every key the same in every run, so a key can be kept,
// logged or compared across threads; std::hash promises none of that.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kestrova {

std::uint64_t sip_hash13(std::span<const std::uint8_t> bytes, std::uint64_t k0 = 0,
                         std::uint64_t k1 = 0);

// The two-compression, four-finalisation variant, for checking the shared
// rounds against published values.
std::uint64_t sip_hash24(std::span<const std::uint8_t> bytes, std::uint64_t k0 = 0,
                         std::uint64_t k1 = 0);

// Collects the bytes of one key: integers little-endian, floats by their bits.
struct HashInput {
  std::vector<std::uint8_t> bytes;

  HashInput& u8(std::uint8_t v);
  HashInput& u32(std::uint32_t v);
  HashInput& u64(std::uint64_t v);
  HashInput& f32(float v);
  HashInput& text(std::string_view v);

  std::uint64_t sip13() const { return sip_hash13(bytes); }
};

}  // namespace kestrova
