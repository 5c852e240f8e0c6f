// Any bytes given to the XFL zip reader open or fail with an error that has
// a text, never a crash or an allocation beyond the reader's limits. An open
// archive locates its document and reads every entry at exactly its size
// or with an error, and only successful reads spend the budget.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "libs/xfl/xfl_archive.hpp"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto archive = kestrova::xfl_open_archive(std::span(data, size));
  if (!archive) {
    check(!kestrova::xfl_error_text(archive.error()).empty(), "an error without text");
    return 0;
  }
  (void)kestrova::xfl_read_document(*archive);
  std::vector<std::string> names;
  for (const auto& [name, entry] : archive->entries)
    names.push_back(name);
  for (const std::string& name : names) {
    const std::uint64_t before = archive->budget;
    const auto bytes = kestrova::xfl_read_entry_data(*archive, name);
    if (!bytes) {
      check(archive->budget == before, "a failed read spent the budget");
      continue;
    }
    check(bytes->has_value(), "a listed entry read as absent");
    check((*bytes)->size() == archive->entries.at(name).size, "an entry of the wrong size");
    check(archive->budget == before - (*bytes)->size(), "the budget moved by the wrong amount");
  }
  return 0;
}
