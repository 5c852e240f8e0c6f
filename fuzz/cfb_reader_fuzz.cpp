// Any bytes given to the compound-file reader open or fail with a sentence,
// never a crash. An opened file walks, lists its paths (behind the depth and
// length guard its caller keeps) and reads every stream at exactly its size
// or with an error.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "libs/cfb/compound_file.hpp"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = kestrova::cfb_open(std::span(data, size), 1u << 28, 1u << 20);
  if (!file) {
    check(!kestrova::cfb_error_text(file.error()).empty(), "an error without text");
    return 0;
  }
  const auto walked = kestrova::cfb_walk_entries(*file);
  check(walked.size() < file->entries.size(), "the walk met an entry twice");
  const kestrova::CfbPathTotals totals = kestrova::cfb_path_totals(*file);
  if (totals.max_depth <= 64 && totals.path_bytes <= (64u << 20)) {
    for (std::uint32_t index : walked)
      check(kestrova::cfb_entry_paths(*file, index).has_value(), "a walked entry has no path");
  }
  for (std::uint32_t index : walked) {
    const auto bytes = kestrova::cfb_read_stream(*file, index, ~std::uint64_t{0});
    if (bytes) check(bytes->size() == file->entries[index].size, "a stream of the wrong size");
  }
  return 0;
}
