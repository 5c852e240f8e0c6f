#include "text/font_face.hpp"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "geom/path.hpp"
#include "text/glyph_pen.hpp"

namespace kestrova {
namespace {

constexpr std::uint32_t kCmap = font_tag('c', 'm', 'a', 'p');
constexpr std::uint32_t kHead = font_tag('h', 'e', 'a', 'd');

hb_blob_t* borrow_blob(std::span<const std::uint8_t> bytes) {
  // HarfBuzz measures blobs in unsigned int; longer data is refused by the
  // callers' size limits long before this.
  if (bytes.empty() || bytes.size() > UINT_MAX) return nullptr;
  return hb_blob_create(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<unsigned>(bytes.size()), HB_MEMORY_MODE_READONLY, nullptr,
                        nullptr);
}

std::size_t hb_table_length(hb_face_t* face, std::uint32_t tag) {
  hb_blob_t* t = hb_face_reference_table(face, tag);
  const std::size_t n = hb_blob_get_length(t);
  hb_blob_destroy(t);
  return n;
}

// A map of encoding (3, 0) with no Unicode map beside it: the one HarfBuzz
// reads, and the one whose glyphs sit at U+F000 + the character.
bool cmap_is_symbol(std::span<const std::uint8_t> cmap) {
  const std::uint16_t count = font_u16(cmap, 2);
  bool symbol = false;
  for (std::size_t i = 0; i < count && 4 + 8 * i + 8 <= cmap.size(); ++i) {
    const std::uint16_t platform = font_u16(cmap, 4 + 8 * i);
    const std::uint16_t encoding = font_u16(cmap, 6 + 8 * i);
    if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) return false;
    if (platform == 3 && encoding == 0) symbol = true;
  }
  return symbol;
}

struct DrawTarget {
  GlyphPen* pen;
  float scale;
  bool drew = false;
};

DrawTarget& target(void* data) {
  return *static_cast<DrawTarget*>(data);
}

void on_move(hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) {
  DrawTarget& t = target(d);
  t.pen->move_to(x * t.scale, y * t.scale);
  t.drew = true;
}
void on_line(hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) {
  DrawTarget& t = target(d);
  t.pen->line_to(x * t.scale, y * t.scale);
}
void on_quad(hb_draw_funcs_t*, void* d, hb_draw_state_t*, float cx, float cy, float x, float y,
             void*) {
  DrawTarget& t = target(d);
  t.pen->quad_to(cx * t.scale, cy * t.scale, x * t.scale, y * t.scale);
}
void on_cubic(hb_draw_funcs_t*, void* d, hb_draw_state_t*, float ax, float ay, float bx, float by,
              float x, float y, void*) {
  DrawTarget& t = target(d);
  const float s = t.scale;
  t.pen->curve_to(ax * s, ay * s, bx * s, by * s, x * s, y * s);
}
void on_close(hb_draw_funcs_t*, void* d, hb_draw_state_t*, void*) {
  target(d).pen->close();
}

hb_draw_funcs_t* pen_funcs() {
  static hb_draw_funcs_t* const funcs = [] {
    hb_draw_funcs_t* f = hb_draw_funcs_create();
    hb_draw_funcs_set_move_to_func(f, on_move, nullptr, nullptr);
    hb_draw_funcs_set_line_to_func(f, on_line, nullptr, nullptr);
    hb_draw_funcs_set_quadratic_to_func(f, on_quad, nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(f, on_cubic, nullptr, nullptr);
    hb_draw_funcs_set_close_path_func(f, on_close, nullptr, nullptr);
    hb_draw_funcs_make_immutable(f);
    return f;
  }();
  return funcs;
}

// The glyph-shape call was renamed in HarfBuzz 7; both spellings draw the
// same outline through the same callbacks.
void draw_outline(hb_font_t* font, std::uint32_t glyph, DrawTarget& t) {
#if HB_VERSION_ATLEAST(7, 0, 0)
  hb_font_draw_glyph(font, glyph, pen_funcs(), &t);
#else
  hb_font_get_glyph_shape(font, glyph, pen_funcs(), &t);
#endif
}

}  // namespace

std::uint16_t font_u16(std::span<const std::uint8_t> bytes, std::size_t at) {
  if (at > bytes.size() || bytes.size() - at < 2) return 0;
  return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

std::int16_t font_i16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::int16_t>(font_u16(bytes, at));
}

std::uint32_t FontFace::face_count(std::span<const std::uint8_t> bytes) {
  hb_blob_t* blob = borrow_blob(bytes);
  if (!blob) return 0;
  const unsigned n = hb_face_count(blob);
  hb_blob_destroy(blob);
  return n;
}

std::optional<FontFace> FontFace::open(std::span<const std::uint8_t> bytes, std::uint32_t index) {
  hb_blob_t* blob = borrow_blob(bytes);
  if (!blob) return std::nullopt;
  FontFace f;
  f.blob_ = blob;
  f.face_ = hb_face_create(blob, index);
  // HarfBuzz answers any bytes with a face; one without a head table or any
  // glyph is garbage, a truncated file or an index past the collection.
  if (index >= hb_face_count(blob) || hb_table_length(f.face_, kHead) < 54 ||
      hb_face_get_glyph_count(f.face_) == 0)
    return std::nullopt;
  f.font_ = hb_font_create(f.face_);
  f.upem_ = std::max(1u, hb_face_get_upem(f.face_));
  std::size_t cmap_length = 0;
  const std::vector<std::uint8_t> cmap = f.table(kCmap, 4 + 8 * 64, &cmap_length);
  f.has_cmap_ = cmap_length >= 4;
  f.symbol_cmap_ = f.has_cmap_ && cmap_is_symbol(cmap);
  return f;
}

FontFace::FontFace(FontFace&& other) noexcept
    : blob_(std::exchange(other.blob_, nullptr)),
      face_(std::exchange(other.face_, nullptr)),
      font_(std::exchange(other.font_, nullptr)),
      upem_(other.upem_),
      has_cmap_(other.has_cmap_),
      symbol_cmap_(other.symbol_cmap_) {}

FontFace& FontFace::operator=(FontFace&& other) noexcept {
  if (this != &other) {
    release();
    blob_ = std::exchange(other.blob_, nullptr);
    face_ = std::exchange(other.face_, nullptr);
    font_ = std::exchange(other.font_, nullptr);
    upem_ = other.upem_;
    has_cmap_ = other.has_cmap_;
    symbol_cmap_ = other.symbol_cmap_;
  }
  return *this;
}

FontFace::~FontFace() {
  release();
}

void FontFace::release() {
  // The font holds the face and the face the blob; each drops its own.
  if (font_) hb_font_destroy(font_);
  if (face_) hb_face_destroy(face_);
  if (blob_) hb_blob_destroy(blob_);
  font_ = nullptr;
  face_ = nullptr;
  blob_ = nullptr;
}

FaceMetrics FontFace::metrics() const {
  FaceMetrics m;
  hb_font_extents_t ext{};
  hb_font_get_h_extents(font_, &ext);
  m.ascent = static_cast<float>(ext.ascender);
  m.descent = static_cast<float>(ext.descender);
  m.line_gap = static_cast<float>(ext.line_gap);
  hb_position_t offset = 0;
  hb_position_t size = 0;
  if (hb_ot_metrics_get_position(font_, HB_OT_METRICS_TAG_UNDERLINE_OFFSET, &offset) &&
      hb_ot_metrics_get_position(font_, HB_OT_METRICS_TAG_UNDERLINE_SIZE, &size)) {
    m.underline_position = static_cast<float>(offset);
    m.underline_thickness = static_cast<float>(size);
  }
  return m;
}

std::vector<std::uint8_t> FontFace::table(std::uint32_t tag, std::size_t max,
                                          std::size_t* length) const {
  hb_blob_t* t = hb_face_reference_table(face_, tag);
  unsigned n = 0;
  const char* data = hb_blob_get_data(t, &n);
  if (length) *length = n;
  std::vector<std::uint8_t> out(std::min<std::size_t>(n, max));
  if (!out.empty()) std::memcpy(out.data(), data, out.size());
  hb_blob_destroy(t);
  return out;
}

std::optional<std::uint32_t> FontFace::glyph_for(char32_t c) const {
  if (!has_cmap_) return std::nullopt;
  hb_codepoint_t g = 0;
  if (hb_font_get_nominal_glyph(font_, c, &g) && g != 0) return g;
  if (symbol_cmap_ && c < 0x100 && hb_font_get_nominal_glyph(font_, c + 0xF000, &g) && g != 0)
    return g;
  return std::nullopt;
}

float FontFace::advance(std::uint32_t glyph) const {
  return static_cast<float>(hb_font_get_glyph_h_advance(font_, glyph));
}

bool FontFace::draw_glyph(std::uint32_t glyph, float scale, GlyphPen& pen) const {
  DrawTarget t{&pen, scale};
  draw_outline(font_, glyph, t);
  return t.drew;
}

}  // namespace kestrova
