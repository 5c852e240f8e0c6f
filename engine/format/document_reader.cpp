#include "engine/format/document_reader.hpp"

#include <utility>
#include <vector>

#include "doc/sanitize.hpp"
#include "engine/format/data_reader.hpp"
#include "engine/format/ease_reader.hpp"
#include "engine/format/field_reader.hpp"
#include "engine/format/library_reader.hpp"
#include "engine/format/media_reader.hpp"
#include "engine/format/paint_reader.hpp"
#include "engine/format/path_refs.hpp"
#include "engine/format/path_table.hpp"
#include "engine/format/publish_reader.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/format/scene_reader.hpp"
#include "engine/format/text_field_reader.hpp"

namespace kestrova {
namespace {

// Clears the thread's path table on every way out, so a failed read never
// leaves indices resolving against its paths.
class PathTableNone {
 public:
  PathTableNone() { clear(); }
  ~PathTableNone() { clear(); }
  PathTableNone(const PathTableNone&) = delete;
  PathTableNone& operator=(const PathTableNone&) = delete;

 private:
  static void clear() {
    if (path_table_state() != PathTableState::none) path_table_clear();
  }
};

// Every key but `timeline` is the document's own.
constexpr auto kDoc = &DocumentBody::document;

constexpr RecordSpec<DocumentBody, 14> kDocumentFileSpec{
    "struct DocumentFile",
    {{
        field<kDoc, &Document::stage, doc_read_stage>("stage"),
        field<kDoc, &Document::scenes, doc_read_scenes>("scenes"),
        field<&DocumentBody::legacy_timeline, doc_read_opt_timeline>("timeline"),
        field<kDoc, &Document::library, doc_read_symbols>("library"),
        field<kDoc, &Document::bitmaps, doc_read_bitmaps>("bitmaps"),
        field<kDoc, &Document::sounds, doc_read_sounds>("sounds"),
        field<kDoc, &Document::library_tree, doc_read_library_tree>("library_tree"),
        field<kDoc, &Document::document_class>("document_class"),
        field<kDoc, &Document::publish, doc_read_publish_profile>("publish"),
        field<kDoc, &Document::swatches, doc_read_swatches>("swatches"),
        field<kDoc, &Document::aids, doc_read_aids>("aids"),
        field<kDoc, &Document::eases, doc_read_saved_ease>("eases"),
        field<kDoc, &Document::data, doc_read_data_set>("data"),
        field<kDoc, &Document::next_id>("next_id"),
    }},
};

// What a body without a key holds: the file's defaults, which differ from a
// new document's (no scene, `next_id` 1).
DocumentBody default_body() {
  DocumentBody body;
  Document& doc = body.document;
  doc.library_tree = Shared<LibraryTree>::make();
  doc.publish = Shared<PublishProfile>::make(default_publish_profile());
  doc.swatches = Shared<std::vector<Swatch>>::make(default_swatches());
  doc.aids = Shared<Aids>::make();
  doc.eases = Shared<std::vector<SavedEase>>::make();
  doc.data = Shared<DataSet>::make();
  doc.next_id = 1;
  return body;
}

std::vector<Shared<Path>> read_paths(Cursor& c) {
  std::vector<Shared<Path>> paths;
  read_list(c, [&](Cursor& c2) { paths.push_back(doc_read_path_entry(c2)); });
  return paths;
}

std::string newer_version_message(std::uint32_t version) {
  return "file version " + std::to_string(version) + " is newer than this Kestrova (supports " +
         std::to_string(kDocumentVersion) +
         "): open it with the Kestrova that saved it, or a newer one";
}

}  // namespace

DocumentBody doc_read_document_body(Cursor& c) {
  DocumentBody body = default_body();
  read_record<kDocumentFileSpec>(c, body);
  return body;
}

DocumentEnvelope doc_read_envelope(Cursor& c) {
  if (c.peek_kind() != ValueKind::object) c.fail_invalid_type("an .kestrova envelope object");
  c.open_record("an .kestrova envelope object");
  DocumentEnvelope envelope;
  std::optional<std::vector<Shared<Path>>> paths;
  std::string_view key;
  while (c.next_key(key)) {
    c.enter_value();
    if (same_key(key, "format")) {
      envelope.format = doc_json_read_string(c);
    } else if (same_key(key, "version")) {
      envelope.version = doc_json_read_u32(c);
    } else if (same_key(key, "paths")) {
      paths = read_paths(c);
    } else if (same_key(key, "document")) {
      // Paths that come after the body were not there to resolve it.
      std::optional<PathTableReadScope> table;
      if (paths) table.emplace(*paths);
      envelope.body = doc_read_document_body(c);
    } else {
      doc_json_skip_value(c);
    }
  }
  if (!envelope.format) c.fail(missing_field("format"));
  if (!envelope.version) c.fail(missing_field("version"));
  return envelope;
}

CommandExpected<Document> read_document_json(std::string_view bytes) {
  PathTableNone none;
  auto read = read_text(bytes, doc_read_envelope);
  if (!read)
    return std::unexpected(
        CommandError::format("not a valid .kestrova file: " + read.error().text()));
  DocumentEnvelope& envelope = *read;
  if (*envelope.format != kDocumentFormat) {
    return std::unexpected(CommandError::format("unexpected format '" + *envelope.format + "'"));
  }
  if (*envelope.version > kDocumentVersion) {
    return std::unexpected(CommandError::format(newer_version_message(*envelope.version)));
  }
  if (!envelope.body) return std::unexpected(CommandError::format("the file has no document"));
  Document doc = document_from_body(std::move(*envelope.body));
  sanitize_document(doc);
  return doc;
}

}  // namespace kestrova
