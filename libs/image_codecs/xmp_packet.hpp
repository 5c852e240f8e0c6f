#pragma once
// Text-level reads and edits of an XMP packet. The packet is never parsed as
// XML: properties are found by their qualified names and only the bytes of
// existing values are replaced.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrova {

struct XmpSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};

std::vector<XmpSpan> xmp_find_values(std::string_view xmp, std::string_view property);
std::optional<double> xmp_parse_number(std::string_view text);

// Resolution in dots per inch from tiff:XResolution / tiff:YResolution and
// tiff:ResolutionUnit, or none.
std::optional<std::pair<float, float>> xmp_dpi(std::string_view xmp);

// Every tiff:Orientation value set to 1, or none when nothing changes.
std::optional<std::string> xmp_reset_orientation(std::string_view xmp);

// The resolution values rewritten (never added), or none when nothing changes.
std::optional<std::string> xmp_write_resolution(std::string_view xmp, float x, float y);

// What a writer embeds: orientation reset, then the resolution written.
std::optional<std::string> xmp_prepare_for_write(std::string_view xmp,
                                                 std::optional<std::pair<float, float>> dpi);

}  // namespace kestrova
