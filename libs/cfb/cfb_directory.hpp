#pragma once
// The directory of a compound file: 128-byte entries, and the tree their
// sibling and child links make.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "libs/cfb/compound_file.hpp"

namespace kestrova {

// The entries in `stream` (whole 128-byte records; a trailing part is
// ignored). Stream sizes keep only their low 32 bits below version 4.
std::vector<CfbEntry> cfb_parse_directory(std::span<const std::uint8_t> stream,
                                          std::uint16_t major_version);

// Gives every storage its children and every reached entry its parent,
// refusing an entry that two links name.
std::optional<CfbError> cfb_build_tree(std::vector<CfbEntry>& entries);

}  // namespace kestrova
