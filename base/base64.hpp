#pragma once
// The program's one Base64 codec: the standard alphabet with "=" padding,
// written without line breaks.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// Appends the Base64 text of `bytes` to `out`: every 3 bytes become 4
// characters; a final 1 or 2 bytes become 2 or 3 characters and "==" or "=".
void append_base64(std::string& out, std::span<const std::uint8_t> bytes);

// The Base64 text of `bytes`, as above.
std::string base64_encode(std::span<const std::uint8_t> bytes);

// None when the text is not valid Base64. Tab, line feed, form feed,
// carriage return and space are ignored wherever they stand. Any group of
// four may be padded, so joined pieces decode to joined bytes; "=" may only
// end a group and fill at most two places.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace kestrova
