#pragma once
// Output buffers for entry reads. A read of many megabytes into fresh
// memory costs more in page faults than in copying or inflating; asking the
// kernel for huge pages on the buffer's interior, before anything touches
// it, cuts those faults by a factor of 512.

#include <cstdint>
#include <vector>

namespace kestrova {

// Makes room for `bytes` more output without moving `out` again; contents
// are kept.
void zip_reserve_output(std::vector<std::uint8_t>& out, std::uint64_t bytes);

}  // namespace kestrova
