#pragma once
// Document files on disk: the format's text read and written through the
// file layer (its access check, its in-memory tree, bounded reads and
// replacing writes).

#include <cstdint>
#include <filesystem>

#include "base/command_error.hpp"

namespace kestrova {

struct Document;

// Largest document file that is read; larger ones are refused unread.
inline constexpr std::uint64_t kMaxDocumentFileBytes = std::uint64_t{1} << 30;

// Reads the file (regular files only) with a bounded read, then
// read_document_json.
CommandExpected<Document> load_document_file(const std::filesystem::path& path);

// Saves the document over `target` whole or not at all: the text goes to a
// temporary file created exclusively beside it, is flushed and renamed over
// it (the file layer's replacing write). A writer failure (Failed, with the
// writer's message) touches no file; an I/O failure leaves the previous file
// as it was and no temporary file behind.
CommandExpected<void> save_document_file(const Document& doc, const std::filesystem::path& target);

}  // namespace kestrova
