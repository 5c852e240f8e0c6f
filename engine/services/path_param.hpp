#pragma once
// How a command touches a file or folder named in its parameters, as the
// access policy checks it.

#include <array>
#include <cstdint>
#include <string_view>

namespace kestrova {

enum class AccessMode : std::uint8_t {
  Read = 0,   // reading contents, listing folders
  Write = 1,  // creating, replacing, renaming, deleting, making folders
  Probe = 2,  // existence, kind and size
};

// A parameter naming a file or folder (or a list of them) the command reads
// or writes.
struct PathParam {
  std::string_view name;  // empty: no parameter
  AccessMode mode = AccessMode::Read;
  friend bool operator==(const PathParam&, const PathParam&) = default;
};

// At most two per command, checked in this order.
using PathParams = std::array<PathParam, 2>;

}  // namespace kestrova
