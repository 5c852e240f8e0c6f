#pragma once
// Shaping of one segment with one face, the metrics of a run in its face,
// and the grouping of shaped glyphs into clusters.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/layout_state.hpp"

struct hb_buffer_t;

namespace kestrova {

class FontFace;
struct FaceMetrics;

// A face being shaped with during one call, with its outline cache keyed by
// glyph and shaping size.
class FaceShaper {
 public:
  explicit FaceShaper(const FontFace& face);
  ~FaceShaper();
  FaceShaper(const FaceShaper&) = delete;
  FaceShaper& operator=(const FaceShaper&) = delete;

  const FontFace& face() const { return face_; }
  hb_buffer_t* buffer() const { return buffer_; }
  std::shared_ptr<const Path> outline(std::uint32_t glyph, float size);

 private:
  const FontFace& face_;
  hb_buffer_t* buffer_;
  std::unordered_map<std::uint64_t, std::shared_ptr<const Path>> outlines_;
};

struct ShapeRequest {
  std::size_t paragraph_start = 0;  // context before the segment
  std::size_t paragraph_end = 0;    // context after it
  std::size_t byte_start = 0;
  std::size_t byte_end = 0;
  std::uint32_t first_char = 0;
  std::uint32_t run = 0;
  float size = 0;
  float letter_spacing = 0;
  bool strong = false;
  std::uint32_t script = 0;
  bool rtl = false;
};

// Glyphs in shaper order (visual order for right-to-left text); empty when
// the byte range is not on character boundaries of the text.
std::vector<ShapedGlyph> shape_segment(FaceShaper& shaper, std::string_view text,
                                       const ShapeRequest& request);

// Clusters in logical order; the last ends at `char_end`.
std::vector<ClusterRange> glyph_clusters(std::span<const ShapedGlyph> glyphs,
                                         std::uint32_t char_end);

// Metrics of a run of `size` in a face (metrics in font units, OS/2 table
// bytes, possibly none); a shifted run keeps the full size's line metrics.
RunMetrics run_metrics(const FaceMetrics& face, std::uint32_t upem,
                       std::span<const std::uint8_t> os2, float size, std::uint8_t shift);

}  // namespace kestrova
