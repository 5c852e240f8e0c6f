// Any bytes given to the document reader end in a document or an error,
// never a crash, and leave the thread without a path table: a table left
// behind would let the next file on this thread resolve its indices
// against the last one's paths.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/format/document_reader.hpp"
#include "engine/format/path_table.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto read = kestrova::read_document_json(bytes);
  // Whatever the reader refuses, it refuses as a format error that says why.
  if (!read && (read.error().kind() != kestrova::CommandError::Kind::Format ||
                read.error().payload().empty())) {
    std::fputs("the reader failed without a format error\n", stderr);
    std::abort();
  }
  if (kestrova::path_table_state() != kestrova::PathTableState::none) {
    std::fputs("the path table outlived the read\n", stderr);
    std::abort();
  }
  return 0;
}
