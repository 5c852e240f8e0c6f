#pragma once
// Entry names of a zip archive: the extra-field walk, and decoding a stored
// name to UTF-8.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "libs/xfl/xfl_archive.hpp"

namespace kestrova {

// The data of the first extra field with `id`; nothing when it is missing
// or the walk meets a truncated field first.
std::optional<std::span<const std::uint8_t>> zip_extra_field(std::span<const std::uint8_t> extra,
                                                             std::uint16_t id);

// The name as UTF-8: the Info-ZIP Unicode Path field when it matches the
// stored name, else the stored bytes as UTF-8, else (without the UTF-8
// flag) as code page 437.
std::expected<std::string, XflError> zip_decode_name(std::span<const std::uint8_t> name,
                                                     std::span<const std::uint8_t> extra,
                                                     std::uint16_t flags);

// The first 200 characters of a name, as errors show it.
std::string zip_shown_name(std::string_view name);

}  // namespace kestrova
