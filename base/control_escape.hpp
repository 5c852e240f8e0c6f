#pragma once
// User text quoted in a message: control characters (which could cut the
// message short, forge a line or drive a terminal) are shown as escapes.

#include <string>
#include <string_view>

namespace kestrova {

// `text` with each C0 or C1 control and DEL written as an escape: "\n",
// "\r", "\t", "\0", or "\x" or "\u{..}" with hexadecimal digits. Bytes that
// are not UTF-8 show as "\x" escapes. Characters listed in `keep` (ASCII
// only) stay as they are.
std::string escape_control_chars(std::string_view text, std::string_view keep = {});

// `text` escaped and between single quotes.
std::string quoted_text(std::string_view text);

}  // namespace kestrova
