#include "text/font_embedding.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "base/text_clean.hpp"
#include "base/utf8.hpp"
#include "text/font_catalogue.hpp"
#include "text/font_face.hpp"
#include "text/glyph_pen.hpp"

namespace kestrova {
namespace {

constexpr std::uint32_t kOs2 = font_tag('O', 'S', '/', '2');
constexpr float kEm = 1000;

// fsType, or 0 when OS/2 is absent or shorter than its 78-byte first form.
std::uint16_t fs_type(const FontFace& face) {
  const std::vector<std::uint8_t> os2 = face.table(kOs2, 78);
  return os2.size() < 78 ? 0 : font_u16(os2, 8);
}

void list_glyphs(const FontFace& face, std::string_view text, float scale, FontEmbedding& out) {
  std::unordered_set<char32_t> seen;
  std::size_t budget = kEmbedCharBudget;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = utf8_decode(text, pos);
    if (is_control_char(c)) continue;
    if (budget == 0) break;
    --budget;
    if (out.glyphs.size() >= kMaxEmbeddedGlyphs || !seen.insert(c).second) continue;
    const std::optional<std::uint32_t> glyph = face.glyph_for(c);
    if (!glyph) {
      ++out.missing;
      continue;
    }
    EmbeddedGlyph g;
    g.code_point = c;
    GlyphPen pen{&g.outline, {}};
    face.draw_glyph(*glyph, scale, pen);
    const float advance = face.advance(*glyph) * scale;
    g.advance = std::isfinite(advance) ? advance : 0.0f;
    out.glyphs.push_back(std::move(g));
  }
}

}  // namespace

EmbedPermission embed_permission(std::uint16_t fs) {
  if ((fs & 0x0200) != 0 || (fs & 0x000E) == 0x0002) return EmbedPermission::NotAllowed;
  if ((fs & 0x0100) != 0) return EmbedPermission::WholeFontOnly;
  return EmbedPermission::Allowed;
}

std::optional<FontEmbedding> collect_embedding_glyphs(std::span<const std::uint8_t> bytes,
                                                      std::uint32_t face_index,
                                                      std::string_view family,
                                                      std::string_view text) {
  const std::optional<FontFace> face = FontFace::open(bytes, face_index);
  if (!face) return std::nullopt;
  FontEmbedding out;
  out.family = std::string(family);
  out.permission = embed_permission(fs_type(*face));
  const float scale = kEm / static_cast<float>(face->upem());
  const FaceMetrics m = face->metrics();
  out.ascent = m.ascent * scale;
  out.line_height = std::max((m.ascent - m.descent + m.line_gap) * scale, 500.0f);
  if (out.permission != EmbedPermission::Allowed) return out;
  list_glyphs(*face, text, scale, out);
  return out;
}

std::optional<FontEmbedding> font_embedding_data(const FontCatalogue& catalogue,
                                                 std::string_view family, bool bold, bool italic,
                                                 std::string_view text) {
  const std::optional<std::string> resolved = resolve_font_family_name(catalogue, family);
  if (!resolved) return std::nullopt;
  const std::optional<FaceId> face =
      catalogue.index.query(*resolved, bold ? 700 : 400, kFaceWidthNormal,
                            italic ? FaceStyle::italic : FaceStyle::normal);
  if (!face) return std::nullopt;
  std::optional<std::optional<FontEmbedding>> out =
      with_face_data(catalogue, *face, [&](FaceBytes bytes, std::uint32_t index) {
        return collect_embedding_glyphs(bytes, index, *resolved, text);
      });
  return out ? std::move(*out) : std::nullopt;
}

}  // namespace kestrova
