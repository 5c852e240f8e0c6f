#include "text/text_shape.hpp"

#include <hb.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "text/font_face.hpp"
#include "text/glyph_pen.hpp"

namespace kestrova {
namespace {

// OS/2 is read only when it holds at least its first version's 78 bytes.
constexpr std::uint32_t kOs2Tag = font_tag('O', 'S', '/', '2');
constexpr std::size_t kOs2Bytes = 78;

bool on_boundary(std::string_view text, std::size_t at) {
  return at == text.size() ||
         (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80);
}

bool valid_range(std::string_view text, std::size_t start, std::size_t end) {
  return start <= end && end <= text.size() && on_boundary(text, start) && on_boundary(text, end);
}

// Scale and raise of a super- or subscript from the face's OS/2 values.
struct Shift {
  float scale = 1;
  float raise = 0;
};

Shift script_shift(std::span<const std::uint8_t> os2, std::uint32_t upem, std::uint8_t shift) {
  if (shift == 0) return {};
  const bool super = shift == 1;
  if (os2.size() < kOs2Bytes) return {0.65f, super ? 0.35f : -0.15f};
  const float u = static_cast<float>(upem);
  const float size = static_cast<float>(font_i16(os2, super ? 20 : 12)) / u;
  const float offset = static_cast<float>(font_i16(os2, super ? 24 : 16)) / u;
  Shift s;
  s.scale = size >= 0.3f && size <= 1.0f ? size : 0.65f;
  if (super) {
    s.raise = offset >= 0.05f && offset <= 1.0f ? offset : 0.35f;
  } else {
    s.raise = offset > 0.0f && offset <= 1.0f ? -offset : -0.15f;
  }
  return s;
}

}  // namespace

FaceShaper::FaceShaper(const FontFace& face) : face_(face), buffer_(hb_buffer_create()) {}

FaceShaper::~FaceShaper() {
  hb_buffer_destroy(buffer_);
}

std::shared_ptr<const Path> FaceShaper::outline(std::uint32_t glyph, float size) {
  const std::uint64_t key = (std::uint64_t{glyph} << 32) | std::bit_cast<std::uint32_t>(size);
  const auto [it, fresh] = outlines_.try_emplace(key);
  if (fresh) {
    auto path = std::make_shared<Path>();
    GlyphPen pen{path.get(), {}};
    const float scale = size / static_cast<float>(face_.upem());
    if (face_.draw_glyph(glyph, scale, pen) && !path->empty()) it->second = std::move(path);
  }
  return it->second;
}

std::vector<ShapedGlyph> shape_segment(FaceShaper& shaper, std::string_view text,
                                       const ShapeRequest& r) {
  if (!valid_range(text, r.byte_start, r.byte_end)) return {};
  const std::size_t length = r.byte_end - r.byte_start;
  // Character index within the segment of every byte that starts one.
  std::vector<std::uint32_t> char_of_byte(length + 1, 0);
  std::uint32_t count = 0;
  for (std::size_t b = 0; b < length; ++b) {
    if ((static_cast<unsigned char>(text[r.byte_start + b]) & 0xC0) != 0x80)
      char_of_byte[b] = count++;
  }
  char_of_byte[length] = count;

  const std::size_t before =
      r.paragraph_start <= r.byte_start && valid_range(text, r.paragraph_start, r.byte_start)
          ? r.paragraph_start
          : r.byte_start;
  const std::size_t after =
      r.byte_end <= r.paragraph_end && valid_range(text, r.byte_end, r.paragraph_end)
          ? r.paragraph_end
          : r.byte_end;
  hb_buffer_t* buf = shaper.buffer();
  hb_buffer_reset(buf);
  hb_buffer_add_utf8(buf, text.data() + before, static_cast<int>(after - before),
                     static_cast<unsigned>(r.byte_start - before), static_cast<int>(length));
  hb_buffer_set_direction(buf, r.rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  if (r.strong) hb_buffer_set_script(buf, static_cast<hb_script_t>(r.script));
  hb_buffer_guess_segment_properties(buf);
  hb_shape(shaper.face().hb_font(), buf, nullptr, 0);

  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
  const float scale = r.size / static_cast<float>(shaper.face().upem());
  std::vector<ShapedGlyph> out(n);
  for (unsigned i = 0; i < n; ++i) {
    const std::size_t at = info[i].cluster - (r.byte_start - before);
    ShapedGlyph& g = out[i];
    g.glyph = info[i].codepoint;
    g.char_index = r.first_char + (at < char_of_byte.size() ? char_of_byte[at] : count);
    g.run = r.run;
    g.outline = shaper.outline(g.glyph, r.size);
    g.x_offset = static_cast<float>(pos[i].x_offset) * scale;
    g.y_offset = static_cast<float>(pos[i].y_offset) * scale;
    g.advance = static_cast<float>(pos[i].x_advance) * scale;
    g.missing = g.glyph == 0;
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i + 1 == out.size() || out[i + 1].char_index != out[i].char_index)
      out[i].advance += r.letter_spacing;
  }
  return out;
}

std::vector<ClusterRange> glyph_clusters(std::span<const ShapedGlyph> glyphs,
                                         std::uint32_t char_end) {
  std::vector<ClusterRange> out;
  for (std::size_t i = 0; i < glyphs.size();) {
    std::size_t e = i + 1;
    while (e < glyphs.size() && glyphs[e].char_index == glyphs[i].char_index)
      ++e;
    out.push_back({i, e, glyphs[i].char_index, 0});
    i = e;
  }
  std::stable_sort(out.begin(), out.end(), [](const ClusterRange& a, const ClusterRange& b) {
    return a.char_start < b.char_start;
  });
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i].char_end = i + 1 < out.size() ? out[i + 1].char_start : char_end;
  return out;
}

RunMetrics run_metrics(const FaceMetrics& face, std::uint32_t upem,
                       std::span<const std::uint8_t> os2, float size, std::uint8_t shift) {
  const float k = size / static_cast<float>(std::max(upem, 1u));
  const float a = face.ascent * k;
  const float d = face.descent * k;
  const float l = face.line_gap * k;
  const Shift s = script_shift(os2, std::max(upem, 1u), shift);
  float p = -0.1f * size;
  float t = std::max(0.05f * size, 1.0f);
  if (face.underline_position && face.underline_thickness) {
    const float fp = *face.underline_position * k;
    const float ft = *face.underline_thickness * k;
    if (std::isfinite(ft) && ft > 0 && std::isfinite(fp)) {
      p = fp;
      t = ft;
    }
  }
  RunMetrics m;
  m.underline_offset = s.scale < 1 ? s.scale * p : p;
  m.underline_thickness = s.scale < 1 ? s.scale * t : t;
  m.ascent = a;
  m.descent = -d;
  const float half = 0.5f * size;
  m.line_height = std::isnan(half) ? a - d + l : std::max(a - d + l, half);
  m.baseline_shift = -s.raise * size;
  m.shaping_size = std::max(s.scale * size, 0.5f);
  return m;
}

bool shape_face_runs(std::span<const std::uint8_t> bytes, std::uint32_t face_index,
                     std::uint32_t slot, LayoutWork& w) {
  const std::optional<FontFace> face = FontFace::open(bytes, face_index);
  if (!face) return false;
  FaceShaper shaper(*face);
  const FaceMetrics face_metrics = face->metrics();
  const std::vector<std::uint8_t> os2 = face->table(kOs2Tag, kOs2Bytes);
  for (const std::uint32_t r : w.slot_runs[slot]) {
    const LayoutRun& run = w.runs[r];
    const RunMetrics m = run_metrics(face_metrics, face->upem(), os2, run.size, run.shift);
    w.metrics[r] = m;
    for (const std::uint32_t s : w.run_segments[r]) {
      const TextSegment& seg = w.segments[s];
      const TextParagraph& p = w.paragraphs[seg.paragraph];
      const ShapeRequest request{
          p.byte_start,   p.byte_end,         seg.byte_start, seg.byte_end, seg.char_start,      r,
          m.shaping_size, run.letter_spacing, seg.strong,     seg.script,   (seg.level & 1) != 0};
      w.segment_glyphs[s] = shape_segment(shaper, w.text, request);
    }
  }
  return true;
}

}  // namespace kestrova
