#include <string>
#include <string_view>

#include "engine/document_reader.hpp"
#include "engine/file_layer.hpp"
#include "engine/io_error.hpp"

namespace kestrova {

CommandExpected<Document> load_document_file(const std::filesystem::path& path) {
  // One bounded read of one open file: a file that grows, or a special file
  // that reports no size, can't make the read run past the limit.
  auto file = vfs_read_bounded(path, kMaxDocumentFileBytes);
  if (!file) return std::unexpected(io_command_error(file.error()));
  if (file->too_long) {
    return std::unexpected(CommandError::format("file is " + std::to_string(file->size) +
                                                " bytes; the limit is " +
                                                std::to_string(kMaxDocumentFileBytes)));
  }
  const std::string_view text(reinterpret_cast<const char*>(file->bytes.data()),
                              file->bytes.size());
  return read_document_json(text);
}

}  // namespace kestrova
