#include "text/font_catalogue.hpp"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "base/text_clean.hpp"
#include "text/font_caches.hpp"
#include "text/mapped_file.hpp"
#include "base/unicode_case.hpp"

namespace kestrova {
namespace {

// Registered font data: set at most once, before the catalogue is built.
std::once_flag registered_once;
std::vector<FontData> registered_data;

char ascii_fold(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

const std::string* find_ascii_case(const std::vector<std::string>& families,
                                   std::string_view name) {
  for (const std::string& f : families) {
    if (equal_ignoring_ascii_case(f, name)) return &f;
  }
  return nullptr;
}

}  // namespace

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return ascii_fold(x) == ascii_fold(y); });
}

FontCatalogue::FontCatalogue() : caches(std::make_unique<FontCaches>()) {}
FontCatalogue::FontCatalogue(FontCatalogue&&) noexcept = default;
FontCatalogue& FontCatalogue::operator=(FontCatalogue&&) noexcept = default;
FontCatalogue::~FontCatalogue() = default;

FontCatalogueStats font_catalogue_stats(const FontCatalogue& catalogue) {
  const FontCaches& c = *catalogue.caches;
  return {c.files_mapped.load(), c.coverage_hits.load(), c.coverage_reads.load(),
          c.fallback_hits.load(), c.index_scans.load()};
}

const FontCatalogue& font_catalogue() {
  static const FontCatalogue catalogue = load_font_catalogue();
  return catalogue;
}

void register_font_data(std::vector<FontData> data) {
  std::call_once(registered_once, [&] { registered_data = std::move(data); });
}

FontCatalogue load_font_catalogue() {
  // A registration racing the build is too late either way; closing the
  // once-guard here makes the outcome the same on every run.
  register_font_data({});
  FontIndex index;
  for (const FontData& data : registered_data)
    index.load_font_data(data);
  if (const char* dir = std::getenv("KESTROVA_FONTS_DIR"); dir && *dir) index.load_fonts_dir(dir);
  index.load_system_fonts();
  return font_catalogue_build(std::move(index));
}

FontCatalogue font_catalogue_build(FontIndex index) {
  struct Entry {
    std::string key;
    const std::string* name;
  };
  std::vector<Entry> entries;
  for (const FaceRecord& face : index.faces()) {
    if (face.families.empty() || face.families.front().starts_with('.')) continue;
    entries.push_back({unicode_lower(face.families.front()), &face.families.front()});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.key < b.key; });
  FontCatalogue catalogue;
  for (const Entry& e : entries) {
    // Only direct neighbours are compared: names differing in case stay.
    if (catalogue.families.empty() || catalogue.families.back() != *e.name)
      catalogue.families.push_back(*e.name);
  }
  catalogue.index = std::move(index);
  return catalogue;
}

std::optional<std::string> resolve_font_family_name(const FontCatalogue& catalogue,
                                                    std::string_view name) {
  const std::string_view trimmed = trim_unicode_space(name);
  if (!trimmed.empty()) {
    if (const std::string* f = find_ascii_case(catalogue.families, trimmed)) return *f;
  }
  for (std::string_view d : kDefaultFamilies) {
    if (const std::string* f = find_ascii_case(catalogue.families, d)) return *f;
  }
  if (catalogue.families.empty()) return std::nullopt;
  return catalogue.families.front();
}

bool visit_face_data(const FontCatalogue& catalogue, FaceId id, FaceDataVisitor visit,
                     void* context) {
  const FaceRecord* face = catalogue.index.face(id);
  if (!face) return false;
  if (face->source.kind != FaceSource::Kind::file) {
    if (!face->source.data) return false;
    visit(context, *face->source.data, face->index);
    return true;
  }
  const std::optional<MappedFile> file = MappedFile::open(face->source.path, kMaxFontFileBytes);
  if (!file) return false;
  catalogue.caches->files_mapped.fetch_add(1, std::memory_order_relaxed);
  visit(context, file->bytes(), face->index);
  return true;
}

}  // namespace kestrova
