#pragma once
// From the bytes of a file to UTF-8 text: gzip members are inflated under a
// size limit, then the text encoding is chosen by content (byte-order marks,
// an ISO 8859-1 declaration, else UTF-8).

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace kestrova {

inline constexpr std::uint64_t kSvgSourceLimit = 67'108'864;

struct SvgDecodeError {
  enum class Kind : std::uint8_t { TooLarge, Damaged, NestedCompression, NotText };
  Kind kind = Kind::NotText;
  std::uint64_t number = 0;  // the limit, or the inflated size
  std::string message_text;  // the decompressor's fault for Damaged
  std::string message() const;
  bool operator==(const SvgDecodeError&) const = default;
};

// The input itself when it is not gzip data, else the inflated bytes.
std::expected<std::string, SvgDecodeError> decompress_svgz(std::string_view bytes,
                                                           std::uint64_t limit);
std::expected<std::string, SvgDecodeError> decode_svg_text(std::string_view bytes);
std::expected<std::string, SvgDecodeError> decode_svg_source(std::string_view bytes,
                                                             std::uint64_t limit);

}  // namespace kestrova
