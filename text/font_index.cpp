#include "text/font_index.hpp"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>

#include "text/font_face.hpp"
#include "text/mapped_file.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kOs2 = font_tag('O', 'S', '/', '2');
constexpr std::uint32_t kHead = font_tag('h', 'e', 'a', 'd');
constexpr hb_ot_name_id_t kFamilyName = HB_OT_NAME_ID_FONT_FAMILY;
constexpr hb_ot_name_id_t kTypographicFamily = HB_OT_NAME_ID_TYPOGRAPHIC_FAMILY;
constexpr hb_ot_name_id_t kPostScriptName = HB_OT_NAME_ID_POSTSCRIPT_NAME;

std::atomic<std::uint32_t> next_index_version{1};

std::string name_text(hb_face_t* face, hb_ot_name_id_t id, hb_language_t language) {
  unsigned length = hb_ot_name_get_utf8(face, id, language, nullptr, nullptr);
  if (length == 0) return {};
  std::string out(length + 1, '\0');
  unsigned size = length + 1;
  hb_ot_name_get_utf8(face, id, language, &size, out.data());
  out.resize(size);
  return out;
}

bool is_english(hb_language_t language) {
  const char* tag = hb_language_to_string(language);
  return tag && (std::string_view(tag) == "en" || std::string_view(tag).starts_with("en-"));
}

// Every distinct name of one id, English ones first, else table order.
std::vector<std::string> names_of(hb_face_t* face, hb_ot_name_id_t id) {
  unsigned count = 0;
  const hb_ot_name_entry_t* entries = hb_ot_name_list_names(face, &count);
  std::vector<std::string> english;
  std::vector<std::string> other;
  for (unsigned i = 0; i < count; ++i) {
    if (entries[i].name_id != id) continue;
    std::string name = name_text(face, id, entries[i].language);
    if (name.empty()) continue;
    (is_english(entries[i].language) ? english : other).push_back(std::move(name));
  }
  std::vector<std::string> out;
  for (auto* list : {&english, &other}) {
    for (std::string& n : *list) {
      if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(std::move(n));
    }
  }
  return out;
}

// Weight, width and style from OS/2, or from head's style bits without it.
void read_style(const FontFace& face, FaceRecord& r) {
  const std::vector<std::uint8_t> os2 = face.table(kOs2, 64);
  if (os2.size() >= 64) {
    r.weight = font_u16(os2, 4);
    const std::uint16_t width = font_u16(os2, 6);
    r.width = width >= 1 && width <= 9 ? width : kFaceWidthNormal;
    const std::uint16_t selection = font_u16(os2, 62);
    r.style = (selection & 0x0200)   ? FaceStyle::oblique
              : (selection & 0x0001) ? FaceStyle::italic
                                     : FaceStyle::normal;
    return;
  }
  const std::vector<std::uint8_t> head = face.table(kHead, 54);
  r.style = (font_u16(head, 44) & 0x0002) ? FaceStyle::italic : FaceStyle::normal;
}

FaceRecord read_record(const FontFace& face, std::uint32_t index, const FaceSource& source) {
  FaceRecord r;
  r.families = names_of(face.hb_face(), kTypographicFamily);
  if (r.families.empty()) r.families = names_of(face.hb_face(), kFamilyName);
  r.post_script_name = name_text(face.hb_face(), kPostScriptName, hb_language_from_string("en", 2));
  read_style(face, r);
  r.index = index;
  r.source = source;
  return r;
}

// ttf, ttc, otf or otc, all lower case or all upper case.
bool has_font_extension(const fs::path& path) {
  const std::string ext = path.extension().string();
  static constexpr std::string_view kNames[] = {".ttf", ".ttc", ".otf", ".otc",
                                                ".TTF", ".TTC", ".OTF", ".OTC"};
  return std::find(std::begin(kNames), std::end(kNames), ext) != std::end(kNames);
}

std::vector<std::string> font_files_under(const std::string& dir) {
  std::vector<std::string> files;
  std::error_code ec;
  // Directory links are not followed, so a link loop cannot trap the walk.
  fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code kind_ec;
    if (has_font_extension(it->path()) && it->is_regular_file(kind_ec))
      files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

FontIndex::FontIndex() : version_(next_index_version.fetch_add(1)) {}

std::size_t FontIndex::add_faces(std::span<const std::uint8_t> bytes, const FaceSource& source) {
  const std::uint32_t count = std::min(FontFace::face_count(bytes), kMaxFacesPerFile);
  std::size_t added = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::optional<FontFace> face = FontFace::open(bytes, i);
    if (!face) continue;
    push_face(read_record(*face, i, source));
    ++added;
  }
  return added;
}

std::size_t FontIndex::load_font_data(FontData data) {
  if (!data || data->size() > kMaxFontFileBytes) return 0;
  FaceSource source{FaceSource::Kind::shared_data, data, {}};
  return add_faces(*data, source);
}

std::size_t FontIndex::load_font_file(const std::string& path) {
  const std::optional<MappedFile> file = MappedFile::open(path, kMaxFontFileBytes);
  if (!file || !files_seen_.insert({file->device(), file->inode()}).second) return 0;
  return add_faces(file->bytes(), FaceSource{FaceSource::Kind::file, nullptr, path});
}

std::size_t FontIndex::load_fonts_dir(const std::string& dir) {
  std::size_t added = 0;
  for (const std::string& file : font_files_under(dir))
    added += load_font_file(file);
  return added;
}

std::size_t FontIndex::load_system_fonts() {
  // Only the configuration is read, so the folders are the configured ones
  // without fontconfig's scan of their subfolders; every file is then read
  // here under this index's rules.
  FcConfig* config = FcInitLoadConfig();
  if (!config) return 0;
  std::vector<std::string> dirs;
  if (FcStrList* list = FcConfigGetFontDirs(config)) {
    while (FcChar8* dir = FcStrListNext(list))
      dirs.emplace_back(reinterpret_cast<char*>(dir));
    FcStrListDone(list);
  }
  FcConfigDestroy(config);
  std::size_t added = 0;
  for (const std::string& dir : dirs)
    added += load_fonts_dir(dir);
  return added;
}

FaceId FontIndex::push_face(FaceRecord record) {
  record.id = FaceId{static_cast<std::uint32_t>(faces_.size()), version_};
  faces_.push_back(std::move(record));
  return faces_.back().id;
}

const FaceRecord* FontIndex::face(FaceId id) const {
  if (id.version != version_ || id.slot >= faces_.size()) return nullptr;
  return &faces_[id.slot];
}

}  // namespace kestrova
