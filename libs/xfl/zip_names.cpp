#include "libs/xfl/zip_names.hpp"

#include <zlib.h>

#include "base/utf8.hpp"
#include "libs/xfl/xfl_reasons.hpp"
#include "libs/xfl/zip_fields.hpp"

namespace kestrova {
namespace {

constexpr std::uint16_t kUnicodePathField = 0x7075;
constexpr std::uint16_t kUtf8Flag = 1 << 11;
constexpr std::size_t kShownChars = 200;

// Code page 437 from 0x80 up.
constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

std::string_view as_text(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::optional<std::string> unicode_path(std::span<const std::uint8_t> name,
                                        std::span<const std::uint8_t> extra) {
  const auto field = zip_extra_field(extra, kUnicodePathField);
  if (!field || field->size() < 5 || (*field)[0] != 1) return std::nullopt;
  const auto crc = static_cast<std::uint32_t>(crc32_z(0, name.data(), name.size()));
  if (zip_u32(*field, 1) != crc) return std::nullopt;
  const std::string_view text = as_text(field->subspan(5));
  if (!utf8_is_valid(text)) return std::nullopt;
  return std::string(text);
}

}  // namespace

std::optional<std::span<const std::uint8_t>> zip_extra_field(std::span<const std::uint8_t> extra,
                                                             std::uint16_t id) {
  std::uint64_t at = 0;
  while (zip_fits(at, 4, extra.size())) {
    const std::uint64_t field_id = zip_u16(extra, at), size = zip_u16(extra, at + 2);
    if (!zip_fits(at + 4, size, extra.size())) return std::nullopt;
    if (field_id == id) return extra.subspan(at + 4, size);
    at += 4 + size;
  }
  return std::nullopt;
}

std::expected<std::string, XflError> zip_decode_name(std::span<const std::uint8_t> name,
                                                     std::span<const std::uint8_t> extra,
                                                     std::uint16_t flags) {
  if (auto path = unicode_path(name, extra)) return std::move(*path);
  if (utf8_is_valid(as_text(name))) return std::string(as_text(name));
  if (flags & kUtf8Flag) {
    return std::unexpected(XflError{XflErrorKind::Damaged, {}, {}, xfl_reason::kNameNotUtf8});
  }
  std::string out;
  out.reserve(name.size() * 2);
  for (std::uint8_t b : name)
    utf8_append(out, b < 0x80 ? char32_t{b} : char32_t{kCp437High[b - 0x80]});
  return out;
}

std::string zip_shown_name(std::string_view name) {
  return std::string(utf8_truncate(name, kShownChars));
}

}  // namespace kestrova
