#pragma once
// Little-endian zip fields read with bounds: a field that does not lie
// within the bytes reads as nothing. Offsets are 64-bit and never wrap.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kestrova {

inline constexpr std::uint32_t kZipEndSignature = 0x06054b50;
inline constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
inline constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
inline constexpr std::uint32_t kZipCentralSignature = 0x02014b50;
inline constexpr std::uint32_t kZipLocalSignature = 0x04034b50;

// Whether [at, at + n) lies within `size` bytes.
inline bool zip_fits(std::uint64_t at, std::uint64_t n, std::uint64_t size) {
  return at <= size && n <= size - at;
}

template <int Bytes>
std::optional<std::uint64_t> zip_field(std::span<const std::uint8_t> b, std::uint64_t at) {
  if (!zip_fits(at, Bytes, b.size())) return std::nullopt;
  std::uint64_t v = 0;
  for (int i = Bytes - 1; i >= 0; --i)
    v = v << 8 | b[at + i];
  return v;
}

inline std::uint64_t zip_u16(std::span<const std::uint8_t> b, std::uint64_t at) {
  return zip_field<2>(b, at).value_or(0);
}
inline std::uint64_t zip_u32(std::span<const std::uint8_t> b, std::uint64_t at) {
  return zip_field<4>(b, at).value_or(0);
}
inline std::uint64_t zip_u64(std::span<const std::uint8_t> b, std::uint64_t at) {
  return zip_field<8>(b, at).value_or(0);
}

inline bool zip_signature_at(std::span<const std::uint8_t> b, std::uint64_t at, std::uint32_t sig) {
  const auto v = zip_field<4>(b, at);
  return v && *v == sig;
}

// Sum that saturates, so that an overflowing end is simply out of range.
inline std::uint64_t zip_add(std::uint64_t a, std::uint64_t b) {
  return a > ~std::uint64_t{0} - b ? ~std::uint64_t{0} : a + b;
}

}  // namespace kestrova
