#pragma once
// The file form of the document body (the envelope's `document`): stage,
// scenes, library symbols, bitmaps, sounds, the library's folder tree, class
// name, publish settings, swatches, aids, saved eases, data and the id
// counter, each key left out where the reader would fill in the same value.

namespace kestrova {

class DocJsonWriter;
struct Document;
struct Scene;
struct Symbol;
struct Bitmap;
struct Sound;
struct LibraryTree;

void write_document_body(DocJsonWriter& w, const Document& doc);

void write_scene(DocJsonWriter& w, const Scene& scene);
void write_symbol(DocJsonWriter& w, const Symbol& symbol);
void write_bitmap(DocJsonWriter& w, const Bitmap& bitmap);
void write_sound(DocJsonWriter& w, const Sound& sound);
// Placed entries in the map's order: by kind (symbol, bitmap, sound, data),
// then id.
void write_library_tree(DocJsonWriter& w, const LibraryTree& tree);

}  // namespace kestrova
