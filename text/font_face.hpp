#pragma once
// One face of a font file, parsed in place over borrowed bytes: character
// map lookups, tables by tag, metrics, advances and unhinted outlines. The
// bytes (a mapping or shared data) must outlive the face.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct hb_blob_t;
struct hb_face_t;
struct hb_font_t;

namespace kestrova {

struct GlyphPen;

// Font units, y up; the descent is negative below the baseline.
struct FaceMetrics {
  float ascent = 0;
  float descent = 0;
  float line_gap = 0;
  std::optional<float> underline_position;
  std::optional<float> underline_thickness;
};

constexpr std::uint32_t font_tag(char a, char b, char c, char d) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(d));
}

// Big-endian reads that answer 0 past the end of the bytes.
std::uint16_t font_u16(std::span<const std::uint8_t> bytes, std::size_t at);
std::int16_t font_i16(std::span<const std::uint8_t> bytes, std::size_t at);

class FontFace {
 public:
  // Faces in the bytes: 1 for a single font, n for a collection, 0 when the
  // bytes are no font at all.
  static std::uint32_t face_count(std::span<const std::uint8_t> bytes);
  // None when the bytes do not hold a usable face at that index.
  static std::optional<FontFace> open(std::span<const std::uint8_t> bytes, std::uint32_t index);

  FontFace(FontFace&& other) noexcept;
  FontFace& operator=(FontFace&& other) noexcept;
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;
  ~FontFace();

  // Units per em, 0 counted as 1.
  std::uint32_t upem() const { return upem_; }
  FaceMetrics metrics() const;
  // At most `max` bytes of a table (empty when absent); `length` gets its
  // full length.
  std::vector<std::uint8_t> table(std::uint32_t tag, std::size_t max,
                                  std::size_t* length = nullptr) const;
  // A character map of at least its 4-byte header.
  bool has_cmap() const { return has_cmap_; }
  // The glyph the character map gives; a symbol-encoded map also answers a
  // character below U+0100 through its U+F0xx copy.
  std::optional<std::uint32_t> glyph_for(char32_t c) const;
  // Horizontal advance in font units.
  float advance(std::uint32_t glyph) const;
  // Draws the unhinted outline with every point scaled by `scale`; false
  // when the glyph has no outline.
  bool draw_glyph(std::uint32_t glyph, float scale, GlyphPen& pen) const;

  hb_face_t* hb_face() const { return face_; }
  hb_font_t* hb_font() const { return font_; }

 private:
  FontFace() = default;
  void release();

  hb_blob_t* blob_ = nullptr;
  hb_face_t* face_ = nullptr;
  hb_font_t* font_ = nullptr;
  std::uint32_t upem_ = 1;
  bool has_cmap_ = false;
  bool symbol_cmap_ = false;
};

}  // namespace kestrova
