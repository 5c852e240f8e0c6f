#pragma once
// Reading and patching the TIFF-structured Exif block in place: orientation
// and resolution. Damage never fails: readers give their neutral answer.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace kestrova {

struct IfdLocation {
  std::uint64_t entries_start = 0;  // first entry, relative to the TIFF header
  std::uint64_t count = 0;
  std::uint32_t entry_size = 12;
  bool big_endian = false;
  bool big_tiff = false;
};

// IFD0 of a TIFF structure (no "Exif\0\0" marker), with the whole table and
// its next pointer inside the bytes; none otherwise.
std::optional<IfdLocation> tiff_locate_ifd0(std::span<const std::uint8_t> tiff);

// The Orientation (tag 274) of IFD0: 1 to 8, or 1 when absent or unreadable.
std::uint16_t exif_orientation(std::span<const std::uint8_t> exif);

// A copy with every usable Orientation entry of IFD0 set to 1, or none when
// nothing would change.
std::optional<std::vector<std::uint8_t>> exif_reset_orientation(
    std::span<const std::uint8_t> exif);

// Resolution in dots per inch from IFD0, or none.
std::optional<std::pair<float, float>> exif_dpi(std::span<const std::uint8_t> exif);

// What a writer embeds: orientation set to 1, IFD1 (the thumbnail) unlinked
// and usable resolution entries rewritten in place (unusable ones removed).
// None when nothing changes.
std::optional<std::vector<std::uint8_t>> exif_prepare_for_write(
    std::span<const std::uint8_t> exif, std::optional<std::pair<float, float>> dpi);

}  // namespace kestrova
