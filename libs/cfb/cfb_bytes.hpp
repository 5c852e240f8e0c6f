#pragma once
// Little-endian fields of compound-file structures. Callers check bounds.

#include <cstdint>
#include <span>

namespace kestrova {

inline std::uint16_t cfb_u16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

inline std::uint32_t cfb_u32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
         std::uint32_t{b[at + 3]} << 24;
}

inline std::uint64_t cfb_u64(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint64_t{cfb_u32(b, at)} | std::uint64_t{cfb_u32(b, at + 4)} << 32;
}

}  // namespace kestrova
