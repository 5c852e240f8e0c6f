#include "engine/format/document_writer.hpp"

#include <cmath>
#include <optional>
#include <span>
#include <utility>

#include "doc/document.hpp"
#include "doc/document_walks.hpp"
#include "engine/format/body_writer.hpp"
#include "engine/format/doc_json_writer.hpp"
#include "engine/format/path_table.hpp"

namespace kestrova {
namespace {

bool finite_transform(const Affine& t) {
  for (float v : t.m)
    if (!std::isfinite(v)) return false;
  return true;
}

bool keyframe_has_nonfinite_transform(const Keyframe& keyframe) {
  for (const auto& element : keyframe.elements)
    if (!finite_transform(element->transform)) return true;
  return false;
}

bool layer_has_nonfinite_transform(const Layer& layer) {
  for (const auto& keyframe : layer.keyframes)
    if (keyframe_has_nonfinite_transform(*keyframe)) return true;
  return false;
}

bool timeline_has_nonfinite_transform(const Timeline& timeline) {
  for (const auto& layer : timeline.layers)
    if (layer_has_nonfinite_transform(*layer)) return true;
  return false;
}

// Gives each element of the timeline's own keyframes whose transform is not
// finite the identity, copying only the records on the way to it. Elements
// inside groups keep theirs (their numbers are written as 0.0).
void reset_nonfinite_transforms(Timeline& timeline) {
  for (auto& layer_slot : timeline.layers) {
    if (!layer_has_nonfinite_transform(*layer_slot)) continue;
    Layer& layer = layer_make_mut(layer_slot);
    for (auto& keyframe_slot : layer.keyframes) {
      if (!keyframe_has_nonfinite_transform(*keyframe_slot)) continue;
      Keyframe& keyframe = keyframe_make_mut(keyframe_slot);
      for (auto& element_slot : keyframe.elements) {
        if (finite_transform(element_slot->transform)) continue;
        element_make_mut(element_slot).transform = Affine::identity();
      }
    }
  }
}

// The document to write: `doc` itself, or a repaired copy held in `copy`.
const Document& repaired(const Document& doc, std::optional<Document>& copy) {
  for (std::size_t i = 0; i < doc.scenes.size(); ++i) {
    if (!timeline_has_nonfinite_transform(doc.scenes[i]->timeline)) continue;
    if (!copy) copy = clone_document(doc);
    reset_nonfinite_transforms(scene_make_mut(copy->scenes[i]).timeline);
  }
  for (std::size_t i = 0; i < doc.library.size(); ++i) {
    if (!timeline_has_nonfinite_transform(doc.library[i]->timeline)) continue;
    if (!copy) copy = clone_document(doc);
    reset_nonfinite_transforms(symbol_make_mut(copy->library[i]).timeline);
  }
  return copy ? *copy : doc;
}

std::expected<std::string, std::string> write_envelope(const Document& doc, unsigned version,
                                                       std::span<const Shared<Path>> paths,
                                                       JsonLayout layout, std::size_t size_hint) {
  DocJsonWriter w(layout);
  if (size_hint) w.reserve(size_hint);
  w.begin_object();
  w.field_string("format", kDocumentFormatTag);
  w.field_u64("version", version);
  w.field_string("generator", kDocumentGenerator);
  w.key("paths");
  w.begin_array();
  for (const auto& path : paths)
    w.path_text(*path);
  w.end_array();
  w.key("document");
  write_document_body(w, doc);
  w.end_object();
  if (w.failed()) return std::unexpected(*w.error());
  return w.take();
}

std::expected<std::string, std::string> write_file(const Document& original,
                                                   std::optional<JsonLayout> forced) {
  std::optional<Document> copy;
  const Document& doc = repaired(original, copy);
  const unsigned version = document_file_version(doc);
  // Collected before anything is written and sealed at once: `paths` is
  // final before the body refers to it.
  PathTableWriteScope scope(doc);
  const std::span<const Shared<Path>> paths = scope.seal();
  if (forced) return write_envelope(doc, version, paths, *forced, 0);
  auto compact = write_envelope(doc, version, paths, JsonLayout::compact, 0);
  if (!compact || compact->size() > kPrettyLimit) return compact;
  // Pretty text is the compact text plus layout white space; reserve for it.
  return write_envelope(doc, version, paths, JsonLayout::pretty, compact->size() * 2);
}

}  // namespace

unsigned document_file_version(const Document& doc) {
  return armature_needs_new_format(doc) ? 4 : 3;
}

std::expected<std::string, std::string> write_document_json(const Document& doc) {
  return write_file(doc, std::nullopt);
}

std::expected<std::string, std::string> write_document_json_as(const Document& doc,
                                                               JsonLayout layout) {
  return write_file(doc, layout);
}

}  // namespace kestrova
