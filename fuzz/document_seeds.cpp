// Writes the fuzzer's starting files: documents made by the writer, so the
// fuzzer begins from text the reader accepts and mutates inward from there.
// Usage: kestrova_document_seeds FOLDER

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "doc/document.hpp"
#include "doc/tests/scene_fixtures.hpp"
#include "engine/format/doc_json_writer.hpp"
#include "engine/format/document_writer.hpp"

namespace {

using namespace kestrova;

// Two keyframes of shapes, two of which share one path (so `paths` is
// used by index), and a camera.
Document shapes_document() {
  Document doc = new_document();
  Timeline& timeline = scene_make_mut(doc.scenes[0]).timeline;
  const Shared<Path> shared = fixture::rect_path(20, 10);
  Layer layer = layer_new(100, "Shapes");
  layer.keyframes.clear();
  for (std::uint32_t k = 0; k < 2; ++k) {
    Keyframe kf;
    kf.start = k * 5;
    kf.duration = 5;
    kf.elements.push_back(fixture::shape(200 + k * 10, Affine{}, shared));
    kf.elements.push_back(fixture::shape(201 + k * 10, Affine{}, fixture::rect_path(3, 4)));
    kf.elements.push_back(fixture::camera(202 + k * 10, Affine{}));
    layer.keyframes.push_back(Shared<Keyframe>::make(std::move(kf)));
  }
  timeline.layers.push_back(Shared<Layer>::make(std::move(layer)));
  doc.next_id = 300;
  return doc;
}

bool put(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: kestrova_document_seeds FOLDER\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::pair<const char*, Document> documents[] = {
      {"new_document.kestrova", new_document()},
      {"shapes.kestrova", shapes_document()},
  };
  for (const auto& [name, doc] : documents) {
    auto text = write_document_json_as(doc, JsonLayout::compact);
    if (!text) {
      std::fprintf(stderr, "%s: %s\n", name, text.error().c_str());
      return 1;
    }
    if (!put(folder / name, *text)) {
      std::fprintf(stderr, "%s: cannot write\n", name);
      return 1;
    }
  }
  return 0;
}
