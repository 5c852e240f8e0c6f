#pragma once
// The font index: every face loaded from font bytes, font files and font
// folders, in load order, with the names and style read from each face and
// the nearest-face query the layout and the pickers use.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrova {

// A face of one index: its slot and the index's version. An id from another
// index finds nothing here.
struct FaceId {
  std::uint32_t slot = 0;
  std::uint32_t version = 0;
  friend constexpr bool operator==(const FaceId&, const FaceId&) = default;
};

enum class FaceStyle : std::uint8_t { normal = 0, italic = 1, oblique = 2 };

// Width classes run from 1 (ultra-condensed) to 9 (ultra-expanded).
inline constexpr std::uint16_t kFaceWidthNormal = 5;

// A whole font file held in memory, shared read-only.
using FontData = std::shared_ptr<const std::vector<std::uint8_t>>;

struct FaceSource {
  enum class Kind : std::uint8_t { shared_data, file, shared_file };
  Kind kind = Kind::file;
  FontData data;     // shared_data and shared_file
  std::string path;  // file and shared_file
};

struct FaceRecord {
  std::vector<std::string> families;  // the primary family first
  std::string post_script_name;
  std::uint16_t weight = 400;
  FaceStyle style = FaceStyle::normal;
  std::uint16_t width = kFaceWidthNormal;
  std::uint32_t index = 0;  // face number inside its file
  FaceSource source;
  FaceId id;
};

// Font files larger than this are passed over as damaged or hostile; the
// largest real collections are a few tens of megabytes.
inline constexpr std::uint64_t kMaxFontFileBytes = 256ull << 20;
// Faces read from one file; a collection header claiming more is not a font.
inline constexpr std::uint32_t kMaxFacesPerFile = 1024;

class FontIndex {
 public:
  FontIndex();

  // Each adds every usable face it finds, in order, and skips anything that
  // cannot be read without a word; each answers the number of faces added.
  std::size_t load_font_data(FontData data);
  std::size_t load_font_file(const std::string& path);
  // Files of the folder and its subfolders with the extension ttf, ttc, otf
  // or otc (all lower or all upper case), in byte order of their paths.
  // Directory links are not followed; a file met twice is loaded once.
  std::size_t load_fonts_dir(const std::string& dir);
  // The folders fontconfig's configuration names, each as load_fonts_dir.
  std::size_t load_system_fonts();

  // Adds a record as given (its id is assigned here) and answers the id.
  FaceId push_face(FaceRecord record);

  std::span<const FaceRecord> faces() const { return faces_; }
  const FaceRecord* face(FaceId id) const;

  // Among the faces that carry `family` exactly (any of their names), the
  // one CSS font matching picks: width first, then style, then weight; the
  // first in index order among equals.
  std::optional<FaceId> query(std::string_view family, std::uint16_t weight, std::uint16_t width,
                              FaceStyle style) const;

 private:
  std::size_t add_faces(std::span<const std::uint8_t> bytes, const FaceSource& source);

  std::vector<FaceRecord> faces_;
  std::set<std::pair<std::uint64_t, std::uint64_t>> files_seen_;  // (device, inode)
  std::uint32_t version_;
};

}  // namespace kestrova
