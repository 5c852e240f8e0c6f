#include "engine/services/document_files.hpp"

#include <string>
#include <string_view>

#include "doc/document.hpp"
#include "engine/format/document_reader.hpp"
#include "engine/format/document_writer.hpp"
#include "engine/services/file_layer.hpp"
#include "engine/services/io_error.hpp"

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

CommandExpected<void> save_document_file(const Document& doc, const std::filesystem::path& target) {
  auto text = write_document_json(doc);
  if (!text) return std::unexpected(CommandError::failed(std::move(text.error())));
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text->data());
  if (auto r = vfs_write_replace(target, {bytes, text->size()}); !r) {
    return std::unexpected(io_command_error(r.error()));
  }
  return {};
}

}  // namespace kestrova
