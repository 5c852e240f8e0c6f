#pragma once
// The one way a stored document enters the engine: the file's envelope
// (format tag, version, path list) around the document body, read in one
// pass, then repaired.
//
// Names: `DocumentEnvelope` is the file's top-level object; the body under
// its `document` key is what the reader's messages call "struct
// DocumentFile", gathered into the model's `DocumentBody`.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/command_error.hpp"
#include "doc/document.hpp"

namespace kestrova {

class Cursor;

inline constexpr std::string_view kDocumentFormat = "kestrova";
// Newest version this build reads; every version up to it reads alike.
inline constexpr std::uint32_t kDocumentVersion = 4;

struct DocumentEnvelope {
  std::optional<std::string> format;
  std::optional<std::uint32_t> version;
  std::optional<DocumentBody> body;  // the last `document` read
};

// The envelope's keys, from its opening brace: a repeated key replaces the
// earlier value, unknown keys are skipped, `format` and `version` must come.
// `document` is read under a reading path table holding the `paths` read
// before it, cleared again however the body's reading ends.
DocumentEnvelope doc_read_envelope(Cursor& c);
// The body's fourteen keys, every one defaulted.
DocumentBody doc_read_document_body(Cursor& c);

// The file's bytes to the repaired document, or a Format error: "not a
// valid .kestrova file: {message} at line {l} column {c}" for anything the
// reader refuses, then the format, version and missing-document sentences.
// The thread's path table is "none" when it returns.
CommandExpected<Document> read_document_json(std::string_view bytes);

}  // namespace kestrova
