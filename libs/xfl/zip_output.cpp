#include "libs/xfl/zip_output.hpp"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kestrova {
namespace {

constexpr std::uintptr_t kHugePage = 2u << 20;

// Only worth a system call for buffers that span several huge pages.
void advise_huge_pages(std::uint8_t* data, std::uint64_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (size < 4 * kHugePage) return;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (start + size) & ~(kHugePage - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace

void zip_reserve_output(std::vector<std::uint8_t>& out, std::uint64_t bytes) {
  const std::uint64_t wanted = out.size() + bytes;
  if (wanted <= out.capacity()) return;
  std::vector<std::uint8_t> bigger;
  bigger.reserve(wanted);
  advise_huge_pages(bigger.data(), wanted);
  bigger.assign(out.begin(), out.end());
  out.swap(bigger);
}

}  // namespace kestrova
