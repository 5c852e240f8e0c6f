// The PNG branch of decode_image over libpng. libpng reports errors by
// longjmp, so every libpng call sits in a short function whose frame holds
// only trivially destructible locals; buffers are owned by the caller.

#include <png.h>
#include <zlib.h>

#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string>

#include "base/saturate.hpp"
#include "libs/image_codecs/byte_io.hpp"
#include "libs/image_codecs/codecs.hpp"
#include "libs/image_codecs/png_text.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kHeaderEnd = 33;  // signature and IHDR

struct PngReadContext {
  std::span<const std::uint8_t> file;
  std::size_t pos = 0;
  const DecodeLimits* limits = nullptr;
  std::uint64_t allocated = 0;
  bool memory_hit = false;
  bool header_checked = false;
  std::optional<ImageError> own_error;  // set before a longjmp of our own
  png_structp png = nullptr;
  png_infop info = nullptr;
  char message[200] = {};
};

void on_error(png_structp png, png_const_charp text) {
  auto* c = static_cast<PngReadContext*>(png_get_error_ptr(png));
  std::snprintf(c->message, sizeof c->message, "%s", text ? text : "PNG error");
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

png_voidp counted_malloc(png_structp png, png_alloc_size_t size) {
  auto* c = static_cast<PngReadContext*>(png_get_mem_ptr(png));
  if (size > c->limits->max_alloc || c->allocated > c->limits->max_alloc - size) {
    c->memory_hit = true;
    return nullptr;
  }
  auto* block = static_cast<std::uint8_t*>(std::malloc(size + 16));
  if (!block) return nullptr;
  std::memcpy(block, &size, sizeof size);
  c->allocated += size;
  return block + 16;
}

void counted_free(png_structp png, png_voidp ptr) {
  if (!ptr) return;
  auto* c = static_cast<PngReadContext*>(png_get_mem_ptr(png));
  auto* block = static_cast<std::uint8_t*>(ptr) - 16;
  png_alloc_size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  c->allocated -= size;
  std::free(block);
}

// Steps 3 and 4, run once the decoder has read and checked IHDR.
std::optional<ImageError> header_checks(PngReadContext& c) {
  const std::uint32_t w = png_get_image_width(c.png, c.info);
  const std::uint32_t h = png_get_image_height(c.png, c.info);
  if (auto ok = check_image_size(*c.limits, w, h); !ok) return ok.error();
  static constexpr std::uint64_t kSamples[] = {1, 0, 3, 1, 2, 0, 4};
  const int type = png_get_color_type(c.png, c.info);
  const std::uint64_t samples = type >= 0 && type <= 6 ? kSamples[type] : 4;
  const std::uint64_t bits = saturating_mul(
      saturating_mul(std::uint64_t{w} * h, samples), std::uint64_t{png_get_bit_depth(c.png, c.info)});
  const std::uint64_t bytes = bits / 8 + (bits % 8 != 0);
  if (auto ok = check_file_can_hold(bytes, c.file.size(), 1100); !ok) return ok.error();
  return std::nullopt;
}

void read_bytes(png_structp png, png_bytep out, size_t n) {
  auto* c = static_cast<PngReadContext*>(png_get_io_ptr(png));
  if (!c->header_checked && c->pos >= kHeaderEnd) {
    c->header_checked = true;
    if (auto error = header_checks(*c)) {
      c->own_error = std::move(error);
      png_longjmp(png, 1);
    }
  }
  if (n > c->file.size() - c->pos) png_error(png, "unexpected end of file");
  std::memcpy(out, c->file.data() + c->pos, n);
  c->pos += n;
}

bool read_info(PngReadContext& c) {
  if (setjmp(png_jmpbuf(c.png))) return false;
  png_set_read_fn(c.png, &c, read_bytes);
  png_set_user_limits(c.png, 0x7FFFFFFF, 0x7FFFFFFF);
  png_set_chunk_malloc_max(c.png, saturating_int<png_alloc_size_t>(c.limits->max_alloc));
  static const png_byte kText[] = "tEXt\0zTXt\0iTXt";
  png_set_keep_unknown_chunks(c.png, PNG_HANDLE_CHUNK_NEVER, kText, 3);
  png_read_info(c.png, c.info);
  png_set_expand(c.png);
  if (png_get_bit_depth(c.png, c.info) == 16) png_set_swap(c.png);
  png_set_interlace_handling(c.png);
  png_read_update_info(c.png, c.info);
  return true;
}

bool read_rows(PngReadContext& c, png_bytep* rows, std::uint32_t count) {
  if (setjmp(png_jmpbuf(c.png))) return false;
  for (std::uint32_t r = 0; r < count; ++r) png_read_row(c.png, rows[r], nullptr);
  return true;
}

bool read_image(PngReadContext& c, png_bytepp rows) {
  if (setjmp(png_jmpbuf(c.png))) return false;
  png_read_image(c.png, rows);
  return true;
}

bool read_end(PngReadContext& c) {
  if (setjmp(png_jmpbuf(c.png))) return false;
  png_read_end(c.png, nullptr);
  return true;
}

ImageError decoder_error(const PngReadContext& c) {
  if (c.own_error) return *c.own_error;
  if (c.memory_hit) return image_error_limit("PNG decoder memory limit");
  return image_error_with_text(ImageFormat::Png, c.message);
}

// Chunks libpng 1.6.39 does not know, taken from the bytes before IDAT.
struct PreIdat {
  std::optional<std::uint32_t> frames;  // acTL
  std::optional<std::pair<std::uint32_t, std::uint32_t>> frame_size;  // fcTL
  std::optional<Cicp> cicp;
  std::optional<std::pair<std::uint32_t, std::uint32_t>> light_level;
};

PreIdat scan_pre_idat(std::span<const std::uint8_t> file) {
  PreIdat found;
  std::size_t p = 8;
  while (p + 12 <= file.size()) {
    const std::uint32_t n = load_be32(&file[p]);
    const std::uint8_t* type = &file[p + 4];
    if (n >= 0x80000000u || file.size() - p - 12 < n) break;
    if (std::memcmp(type, "IDAT", 4) == 0) break;
    const std::uint8_t* d = type + 4;
    const bool crc_ok = crc32_z(crc32_z(0, type, 4), d, n) == load_be32(d + n);
    if (crc_ok) {
      if (std::memcmp(type, "acTL", 4) == 0 && n == 8 && !found.frames) found.frames = load_be32(d);
      if (std::memcmp(type, "fcTL", 4) == 0 && n == 26 && !found.frame_size) {
        found.frame_size = std::pair{load_be32(d + 4), load_be32(d + 8)};
      }
      if (std::memcmp(type, "cICP", 4) == 0 && n == 4 && !found.cicp) {
        found.cicp = Cicp{d[0], d[1], d[2], d[3]};
      }
      if (std::memcmp(type, "cLLI", 4) == 0 && n == 8 && !found.light_level) {
        found.light_level = std::pair{load_be32(d), load_be32(d + 4)};
      }
    }
    p += 12 + std::size_t{n};
  }
  return found;
}

// pHYs (pixels per metre) to dots per inch, keeping whole numbers whole.
float phys_to_dpi(std::uint32_t v) {
  const double f = static_cast<double>(0.0254f);
  const double d = v * f;
  const double r = std::round(d);
  return static_cast<float>(std::round(r / f) == v ? r : d);
}

struct PngStructs {
  PngReadContext* c;
  ~PngStructs() { png_destroy_read_struct(&c->png, c->info ? &c->info : nullptr, nullptr); }
};

void take_metadata(PngReadContext& c, Image& image) {
  png_charp name = nullptr;
  int method = 0;
  png_bytep profile = nullptr;
  png_uint_32 profile_len = 0;
  if (png_get_iCCP(c.png, c.info, &name, &method, &profile, &profile_len)) {
    image.icc_profile = std::vector<std::uint8_t>(profile, profile + profile_len);
  }
  png_bytep exif = nullptr;
  png_uint_32 exif_len = 0;
  if (png_get_eXIf_1(c.png, c.info, &exif_len, &exif) && exif) {
    image.metadata.exif = std::vector<std::uint8_t>(exif, exif + exif_len);
  }
  png_uint_32 xppm = 0, yppm = 0;
  int unit = 0;
  if (png_get_pHYs(c.png, c.info, &xppm, &yppm, &unit) && unit == PNG_RESOLUTION_METER &&
      xppm != 0 && yppm != 0) {
    image.metadata.dpi = std::pair{phys_to_dpi(xppm), phys_to_dpi(yppm)};
  }
}

}  // namespace

ImageResult png_decode(std::span<const std::uint8_t> data, const DecodeLimits& limits) {
  constexpr ImageFormat kPng = ImageFormat::Png;
  PngReadContext c;
  c.file = data;
  c.limits = &limits;
  c.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &c, on_error, on_warning, &c,
                                   counted_malloc, counted_free);
  if (!c.png) return std::unexpected(image_error_limit("PNG decoder memory limit"));
  PngStructs owner{&c};
  c.info = png_create_info_struct(c.png);
  if (!c.info) return std::unexpected(image_error_limit("PNG decoder memory limit"));
  if (!read_info(c)) return std::unexpected(decoder_error(c));

  const int out_type = png_get_color_type(c.png, c.info);
  const int out_depth = png_get_bit_depth(c.png, c.info);
  ColorKind kind;
  switch (out_type) {
    case PNG_COLOR_TYPE_GRAY: kind = ColorKind::Gray; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: kind = ColorKind::GrayA; break;
    case PNG_COLOR_TYPE_RGB: kind = ColorKind::Rgb; break;
    case PNG_COLOR_TYPE_RGBA: kind = ColorKind::Rgba; break;
    default: return std::unexpected(image_error_with_text(kPng, "palette was not expanded"));
  }
  if (out_depth != 8 && out_depth != 16) {
    static constexpr const char* kDepth[] = {"", "One", "Two", "", "Four"};
    return std::unexpected(image_error_with_text(
        kPng, std::string("unexpected output bit depth ") + (out_depth <= 4 ? kDepth[out_depth] : "")));
  }
  const SampleType type = out_depth == 8 ? SampleType::U8 : SampleType::U16;
  const PreIdat pre = scan_pre_idat(data);
  const std::uint64_t count = pre.frames ? std::uint64_t{*pre.frames} + (pre.frame_size ? 0 : 1) : 1;
  const std::uint32_t ihdr_w = png_get_image_width(c.png, c.info);
  const std::uint32_t ihdr_h = png_get_image_height(c.png, c.info);
  const std::uint32_t width = pre.frame_size ? pre.frame_size->first : ihdr_w;
  const std::uint32_t height = pre.frame_size ? pre.frame_size->second : ihdr_h;
  if (auto ok = check_image_layout(limits, width, height, kind, type); !ok) {
    return std::unexpected(ok.error());
  }
  const std::size_t decoder_row = png_get_rowbytes(c.png, c.info);
  const std::uint64_t line = std::uint64_t{width} * channel_count(kind) * sample_bytes(type);
  std::uint64_t decoder_size = 0;
  std::uint64_t frame_size = 0;
  if (__builtin_mul_overflow(std::uint64_t{decoder_row}, ihdr_h, &decoder_size) ||
      __builtin_mul_overflow(line, height, &frame_size) || frame_size > decoder_size ||
      line > decoder_row || decoder_size > std::numeric_limits<std::size_t>::max()) {
    return std::unexpected(image_error_with_text(kPng, "image too large"));
  }
  std::vector<std::uint8_t> pixels;
  std::vector<png_bytep> rows;
  const bool interlaced = png_get_interlace_type(c.png, c.info) != PNG_INTERLACE_NONE;
  const bool direct = line == decoder_row && !interlaced;
  try {
    pixels.resize(interlaced ? decoder_size : frame_size);
    rows.resize(interlaced ? ihdr_h : height);
  } catch (const std::bad_alloc&) {
    return std::unexpected(image_error_limit("cannot allocate " +
                                             std::to_string(interlaced ? decoder_size : frame_size) +
                                             " bytes for the image"));
  }
  if (interlaced) {
    for (std::uint32_t r = 0; r < ihdr_h; ++r) rows[r] = pixels.data() + r * decoder_row;
    if (!read_image(c, rows.data())) return std::unexpected(decoder_error(c));
    // A first frame narrower or shorter than IHDR keeps its own corner.
    for (std::uint32_t r = 0; r < height && line != decoder_row; ++r) {
      std::memmove(pixels.data() + r * line, pixels.data() + r * decoder_row, line);
    }
    pixels.resize(frame_size);
  } else if (direct) {
    for (std::uint32_t r = 0; r < height; ++r) rows[r] = pixels.data() + r * line;
    if (!read_rows(c, rows.data(), height)) return std::unexpected(decoder_error(c));
  } else {
    std::vector<std::uint8_t> scratch(decoder_row);
    png_bytep scratch_row = scratch.data();
    for (std::uint32_t r = 0; r < height; ++r) {
      if (!read_rows(c, &scratch_row, 1)) return std::unexpected(decoder_error(c));
      std::memcpy(pixels.data() + r * line, scratch.data(), line);
    }
  }
  if (!interlaced && height < ihdr_h) {
    return std::unexpected(
        image_error_with_text(kPng, "the image has more rows than its header declares"));
  }
  if (!read_end(c) && c.memory_hit) return std::unexpected(decoder_error(c));

  auto image = image_from_raw(width, height, kind, type, std::move(pixels));
  if (!image) return image;
  if (auto ok = png_scan_text(data, c.pos, limits.max_alloc, image->metadata); !ok) {
    return std::unexpected(ok.error());
  }
  take_metadata(c, *image);
  image->cicp = pre.cicp;
  image->metadata.light_level = pre.light_level;
  if (count >= 2) {
    DecodeNote note;
    note.kind = DecodeNoteKind::frames;
    note.values[0] = count <= 0xFFFFFFFFu ? 1 : 0;
    note.values[1] = static_cast<std::uint32_t>(count);
    image->notes.push_back(note);
  }
  return image;
}

}  // namespace kestrova
