#pragma once
// Writing a whole document file: the envelope ({"format", "version",
// "generator", "paths", "document"}) around the body.
//
// The document is never changed. Before writing, an element of a scene's or
// symbol's own timeline whose transform holds a non-finite number gets the
// identity, in a copy. The path table is collected once, sealed, written as
// `paths`, and the body refers to it by index; a path met while writing the
// body that the collection missed fails the save (rather than write an
// index past the end of `paths`, which would not read back).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace kestrova {

struct Document;
enum class JsonLayout : std::uint8_t;

inline constexpr std::string_view kDocumentFormatTag = "kestrova";
inline constexpr std::string_view kDocumentGenerator = "Kestrova 0.3.0";
// A compact text up to this size is written again in the pretty layout.
inline constexpr std::size_t kPrettyLimit = 1'048'575;

// The file's text: compact, then pretty when the compact text is at most
// kPrettyLimit bytes. Or the message of the failure that stopped it.
std::expected<std::string, std::string> write_document_json(const Document& doc);

// The file's text in the given layout, whatever its size.
std::expected<std::string, std::string> write_document_json_as(const Document& doc,
                                                               JsonLayout layout);

// 3, or 4 when some armature needs the skin-list form.
unsigned document_file_version(const Document& doc);

}  // namespace kestrova
