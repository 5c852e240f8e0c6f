#pragma once
// Sector chains of a compound file: following the FAT or the mini FAT with
// a hard length bound and a test for repeated sectors, and gathering the
// bytes a chain covers.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "libs/cfb/compound_file.hpp"

namespace kestrova {

inline constexpr std::uint32_t kCfbMaxRegularSector = 0xFFFFFFFA;
inline constexpr std::uint32_t kCfbFirstSpecial = 0xFFFFFFFB;
inline constexpr std::uint32_t kCfbEndOfChain = 0xFFFFFFFE;
inline constexpr std::uint32_t kCfbNoStream = 0xFFFFFFFF;
inline constexpr std::uint64_t kCfbMiniSectorSize = 64;

inline CfbError cfb_invalid(std::string sentence) {
  return {CfbErrorKind::Invalid, std::move(sentence)};
}

// A name as a quoted string literal: double quotes, a backslash before `"`
// and `\`, escapes for control characters.
std::string cfb_quoted(std::string_view text);

// The bytes of one sector: from (n + 1) × sector size to a sector later or
// the end of the file.
std::expected<std::span<const std::uint8_t>, CfbError> cfb_sector_bytes(const CompoundFile& file,
                                                                        std::uint32_t sector);

// The smallest number that occurs twice, found by sorting a copy.
std::optional<std::uint32_t> cfb_check_loops(std::span<const std::uint32_t> numbers);

// The sector numbers of a chain, at most `count_limit` of them.
std::expected<std::vector<std::uint32_t>, CfbError> cfb_chain_visit(
    const CompoundFile& file, std::uint32_t start, std::optional<std::uint64_t> count_limit);

// The bytes of a chain, at most `byte_limit` of them; a short last sector is
// accepted, a short sector inside the chain is not.
std::expected<std::vector<std::uint8_t>, CfbError> cfb_read_chain(
    const CompoundFile& file, std::uint32_t start, std::optional<std::uint64_t> byte_limit);

// Exactly `size` bytes from the mini stream, starting at a mini sector.
std::expected<std::vector<std::uint8_t>, CfbError> cfb_read_mini_chain(const CompoundFile& file,
                                                                       std::uint32_t start,
                                                                       std::uint64_t size);

}  // namespace kestrova
