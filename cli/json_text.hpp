#pragma once
// Reading one JSON value typed on the command line (exec params, export
// --options): any kind, white space around it allowed, at most 127 levels of
// arrays and objects. A fault is described with what was expected and
// "at line L column C" (C counts bytes from 1).

#include <expected>
#include <string>
#include <string_view>

#include "base/json.hpp"

namespace kestrova {

inline constexpr int kJsonMaxDepth = 127;

std::expected<Json, std::string> parse_json_text(std::string_view text);

}  // namespace kestrova
