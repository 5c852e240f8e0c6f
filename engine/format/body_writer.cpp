#include "engine/format/body_writer.hpp"

#include <array>
#include <span>
#include <string_view>

#include "doc/document.hpp"
#include "doc/publish_ops.hpp"
#include "engine/format/body_records_writer.hpp"
#include "engine/format/doc_json_writer.hpp"
#include "engine/format/easing_writer.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/publish_writer.hpp"
#include "engine/format/timeline_writer.hpp"

namespace kestrova {
namespace {

std::span<const std::uint8_t> bytes_of(const Bytes& bytes) {
  if (!bytes) return {};
  return {bytes->data(), bytes->size()};
}

void write_stage(DocJsonWriter& w, const Stage& stage) {
  w.begin_object();
  w.field_u64("width", stage.width);
  w.field_u64("height", stage.height);
  w.field_f32("fps", stage.fps);
  w.key("background");
  write_rgba(w, stage.background);
  w.end_object();
}

void write_scale_grid_field(DocJsonWriter& w, std::string_view name,
                            const std::optional<ScaleGrid>& grid) {
  if (!grid) return;
  w.key(name);
  w.begin_object();
  w.field_f32("left", grid->left);
  w.field_f32("right", grid->right);
  w.field_f32("top", grid->top);
  w.field_f32("bottom", grid->bottom);
  w.end_object();
}

void write_saved_ease(DocJsonWriter& w, const SavedEase& ease) {
  w.begin_object();
  w.field_string("name", ease.name);
  w.key("ease");
  write_easing(w, ease.ease);
  w.end_object();
}

template <class T, class WriteOne>
void write_list(DocJsonWriter& w, const std::vector<Shared<T>>& list, WriteOne write_one) {
  w.begin_array();
  for (const auto& item : list)
    write_one(w, *item);
  w.end_array();
}

}  // namespace

void write_scene(DocJsonWriter& w, const Scene& scene) {
  w.begin_object();
  w.field_string("name", scene.name);
  w.key("timeline");
  write_timeline(w, scene.timeline);
  if (!scene.guides.empty()) {
    w.key("guides");
    w.begin_array();
    for (const Guide& g : scene.guides) {
      w.begin_object();
      w.field_name("axis", kGuideAxisNames, g.axis);
      w.field_f32("at", g.at);
      w.end_object();
    }
    w.end_array();
  }
  w.end_object();
}

void write_symbol(DocJsonWriter& w, const Symbol& symbol) {
  w.begin_object();
  w.field_u64("id", symbol.id);
  w.field_string("name", symbol.name);
  w.field_name("kind", kSymbolKindNames, symbol.kind);
  if (symbol.linkage) {
    w.key("linkage");
    w.begin_object();
    w.field_string("class", symbol.linkage->class_name);
    w.field_string_unless_empty("base", symbol.linkage->base);
    w.end_object();
  }
  write_scale_grid_field(w, "scale_grid", symbol.scale_grid);
  write_scale_grid_field(w, "scale_grid_kept", symbol.scale_grid_kept);
  w.key("timeline");
  write_timeline(w, symbol.timeline);
  w.end_object();
}

void write_bitmap(DocJsonWriter& w, const Bitmap& bitmap) {
  w.begin_object();
  w.field_u64("id", bitmap.id);
  w.field_string("name", bitmap.name);
  w.field_u64("width", bitmap.width);
  w.field_u64("height", bitmap.height);
  w.key("png");
  w.base64(bytes_of(bitmap.png));
  w.field_bool_unless("smoothing", bitmap.smoothing, true);
  w.end_object();
}

void write_sound(DocJsonWriter& w, const Sound& sound) {
  w.begin_object();
  w.field_u64("id", sound.id);
  w.field_string("name", sound.name);
  w.field_name("format", kSoundFormatNames, sound.format);
  w.field_u64("rate", sound.rate);
  w.field_u64("channels", sound.channels);
  w.field_u64("frames", sound.frames);
  w.key("data");
  w.base64(bytes_of(sound.data));
  w.end_object();
}

void write_library_tree(DocJsonWriter& w, const LibraryTree& tree) {
  w.begin_object();
  if (!tree.folders.empty()) {
    w.key("folders");
    w.begin_array();
    for (const LibraryFolder& f : tree.folders) {
      w.begin_object();
      w.field_u64("id", f.id);
      w.field_string("name", f.name);
      w.field_opt_u64("parent", f.parent);
      w.end_object();
    }
    w.end_array();
  }
  if (!tree.placed.empty()) {
    w.key("placed");
    w.begin_array();
    for (const auto& [item, folder] : tree.placed) {
      // A folder keeps its place in its own `parent`; the file has no name
      // for a folder entry here.
      if (static_cast<std::size_t>(item.kind) >= kLibraryItemNames.size()) continue;
      w.begin_object();
      w.field_u64(kLibraryItemNames[static_cast<std::size_t>(item.kind)], item.id);
      w.field_u64("folder", folder);
      w.end_object();
    }
    w.end_array();
  }
  w.end_object();
}

void write_document_body(DocJsonWriter& w, const Document& doc) {
  w.begin_object();
  w.key("stage");
  write_stage(w, doc.stage);
  w.key("scenes");
  write_list(w, doc.scenes, write_scene);
  w.key("library");
  write_list(w, doc.library, write_symbol);
  if (!doc.bitmaps.empty()) {
    w.key("bitmaps");
    write_list(w, doc.bitmaps, write_bitmap);
  }
  if (!doc.sounds.empty()) {
    w.key("sounds");
    write_list(w, doc.sounds, write_sound);
  }
  if (doc.library_tree &&
      (!doc.library_tree->folders.empty() || !doc.library_tree->placed.empty())) {
    w.key("library_tree");
    write_library_tree(w, *doc.library_tree);
  }
  w.field_string_unless_empty("document_class", doc.document_class);
  if (doc.publish && !publish_profile_equal(*doc.publish, default_publish_profile())) {
    w.key("publish");
    write_publish_profile(w, *doc.publish);
  }
  if (doc.swatches && !swatches_are_default(*doc.swatches)) {
    w.key("swatches");
    write_swatches(w, *doc.swatches);
  }
  if (doc.aids && !(*doc.aids == Aids{})) {
    w.key("aids");
    write_aids(w, *doc.aids);
  }
  if (doc.eases && !doc.eases->empty()) {
    w.key("eases");
    w.begin_array();
    for (const SavedEase& e : *doc.eases)
      write_saved_ease(w, e);
    w.end_array();
  }
  if (doc.data && (!doc.data->tables.empty() || !doc.data->bindings.empty())) {
    w.key("data");
    write_data_set(w, *doc.data);
  }
  w.field_u64("next_id", doc.next_id);
  w.end_object();
}

}  // namespace kestrova
