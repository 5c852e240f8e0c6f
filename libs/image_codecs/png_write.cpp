// The PNG writer: chunk choice from the metadata and options, and three ways
// to the image data (Adam7, parallel runs of rows, one serial stream).

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <thread>

#include "base/saturate.hpp"
#include "base/utf8.hpp"
#include "libs/image_codecs/byte_io.hpp"
#include "libs/image_codecs/codecs.hpp"
#include "libs/image_codecs/exif_block.hpp"
#include "libs/image_codecs/png_filter.hpp"
#include "libs/image_codecs/png_write.hpp"
#include "libs/image_codecs/xmp_packet.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kMaxIdat = std::size_t{1} << 30;
constexpr std::size_t kParallelFrom = 4'194'304;
constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

ImageError png_error(std::string message) {
  return image_error_kind_text(ImageFormat::Png, message);
}

void put_chunk(std::vector<std::uint8_t>& out, const char* type,
               std::span<const std::uint8_t> data) {
  std::uint8_t head[8];
  store_be32(head, static_cast<std::uint32_t>(data.size()));
  std::memcpy(head + 4, type, 4);
  out.insert(out.end(), head, head + 8);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32_z(0, head + 4, 4);
  if (!data.empty()) crc = crc32_z(crc, data.data(), data.size());  // a null buffer resets the CRC
  std::uint8_t tail[4];
  store_be32(tail, static_cast<std::uint32_t>(crc));
  out.insert(out.end(), tail, tail + 4);
}

void put_idat(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> stream) {
  for (std::size_t at = 0; at < stream.size(); at += kMaxIdat) {
    put_chunk(out, "IDAT", stream.subspan(at, std::min(kMaxIdat, stream.size() - at)));
  }
}

// Latin-1 bytes of a UTF-8 text whose characters are all at most U+00FF.
std::optional<std::string> latin1(std::string_view utf8, bool key) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = utf8_decode(utf8, i);
    if (key && !((c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFF))) return std::nullopt;
    if (c > 0xFF) return std::nullopt;
    out.push_back(static_cast<char>(c));
  }
  return out;
}

std::vector<std::uint8_t> bytes_of(std::string_view a) { return {a.begin(), a.end()}; }

std::vector<std::uint8_t> itxt_payload(std::string_view key, std::string_view text) {
  std::vector<std::uint8_t> p(key.begin(), key.end());
  const std::uint8_t mid[5] = {0, 0, 0, 0, 0};  // flag, method, empty language, empty keyword
  p.insert(p.end(), mid, mid + 5);
  p.insert(p.end(), text.begin(), text.end());
  return p;
}

std::vector<std::uint8_t> phys_payload(float x, float y) {
  auto ppm = [](float v) { return saturating_cast<std::uint32_t>(std::round(v / 0.0254)); };
  std::vector<std::uint8_t> p(9);
  store_be32(p.data(), ppm(x));
  store_be32(p.data() + 4, ppm(y));
  p[8] = 1;
  return p;
}

std::vector<std::uint8_t> iccp_payload(std::span<const std::uint8_t> profile) {
  uLongf size = compressBound(profile.size());
  std::vector<std::uint8_t> p(3 + size);
  p[0] = '_';
  compress2(p.data() + 3, &size, profile.data(), profile.size(), Z_DEFAULT_COMPRESSION);
  p.resize(3 + size);
  return p;
}

void put_text_chunks(std::vector<std::uint8_t>& out, const ImageMetadata& meta) {
  std::vector<std::vector<std::uint8_t>> itxt;
  for (const auto& [key, value] : meta.text) {
    if (key.empty() || key.size() > 79) continue;
    const auto key1 = latin1(key, true);
    if (!key1) continue;
    if (const auto value1 = latin1(value, false)) {
      auto p = bytes_of(*key1);
      p.push_back(0);
      p.insert(p.end(), value1->begin(), value1->end());
      put_chunk(out, "tEXt", p);
    } else {
      itxt.push_back(itxt_payload(*key1, value));
    }
  }
  for (const auto& p : itxt) put_chunk(out, "iTXt", p);
  if (meta.xmp) {
    const std::string_view packet(reinterpret_cast<const char*>(meta.xmp->data()),
                                  meta.xmp->size());
    const auto prepared = xmp_prepare_for_write(packet, meta.dpi);
    put_chunk(out, "iTXt", itxt_payload("XML:com.adobe.xmp", prepared ? *prepared : packet));
  }
}

// Every row filtered and deflated as one zlib stream, row by row.
EncodeResult serial_stream(const PngInput& in, std::size_t row_bytes, std::size_t bpp,
                           int compression) {
  static constexpr int kLevels[] = {0, 1, 6, 9};
  z_stream z{};
  if (deflateInit(&z, kLevels[compression]) != Z_OK) return std::unexpected(png_error("deflate failed"));
  std::vector<std::uint8_t> stream(deflateBound(&z, (row_bytes + 1) * in.height));
  std::vector<std::uint8_t> line(row_bytes + 1);
  std::vector<std::uint8_t> scratch(row_bytes);
  z.next_out = stream.data();
  z.avail_out = static_cast<uInt>(std::min<std::size_t>(stream.size(), 0xFFFFFFFFu));
  bool ok = true;
  for (std::uint32_t y = 0; y < in.height && ok; ++y) {
    const std::uint8_t* row = in.samples.data() + y * row_bytes;
    if (compression == 0) {
      line[0] = 0;
      std::memcpy(line.data() + 1, row, row_bytes);
    } else {
      png_filter_row(row, y ? row - row_bytes : nullptr, row_bytes, bpp, line.data(),
                     scratch.data());
    }
    z.next_in = line.data();
    z.avail_in = static_cast<uInt>(line.size());
    ok = deflate(&z, y + 1 == in.height ? Z_FINISH : Z_NO_FLUSH) != Z_STREAM_ERROR &&
         z.avail_in == 0;
  }
  ok = ok && z.total_out <= stream.size();
  stream.resize(z.total_out);
  deflateEnd(&z);
  if (!ok) return std::unexpected(png_error("deflate failed"));
  return stream;
}

EncodeResult interlaced_stream(const PngInput& in, std::size_t bpp, int compression) {
  static constexpr int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  std::vector<std::uint8_t> raw;
  try {
    raw.reserve(in.samples.size() + std::size_t{7} * in.height);
  } catch (const std::bad_alloc&) {
    return std::unexpected(png_error("not enough memory for PNG rows"));
  }
  for (const auto& pass : kPasses) {
    const std::uint32_t x0 = pass[0], y0 = pass[1], dx = pass[2], dy = pass[3];
    if (x0 >= in.width || y0 >= in.height) continue;
    for (std::uint32_t y = y0; y < in.height; y += dy) {
      raw.push_back(0);
      for (std::uint32_t x = x0; x < in.width; x += dx) {
        const std::uint8_t* p = in.samples.data() + (std::size_t{y} * in.width + x) * bpp;
        raw.insert(raw.end(), p, p + bpp);
      }
    }
  }
  uLongf size = compressBound(raw.size());
  std::vector<std::uint8_t> stream(size);
  if (compress2(stream.data(), &size, raw.data(), raw.size(), 3 * compression) != Z_OK) {
    return std::unexpected(png_error("deflate failed"));
  }
  stream.resize(size);
  return stream;
}

std::optional<std::vector<std::uint8_t>> parallel_stream(const PngInput& in, std::size_t row_bytes,
                                                         std::size_t bpp, int compression) {
  if (row_bytes * in.height > in.samples.size()) return std::nullopt;
  const unsigned hw = std::thread::hardware_concurrency();
  const unsigned workers = hw == 0 ? 1 : std::min(hw, 32u);
  const std::size_t rows_per_run = std::max<std::size_t>(524288 / (row_bytes + 1), 1);
  auto pieces = png_filter_rows_parallel(in.samples.first(row_bytes * in.height), row_bytes, bpp,
                                         3 * compression, rows_per_run, workers, true);
  if (!pieces) return std::nullopt;
  static constexpr std::uint8_t kHeader[] = {0, 0x01, 0x9C, 0xDA};
  std::size_t total = 6;
  for (const auto& p : *pieces) total += p.data.size();
  std::vector<std::uint8_t> stream;
  try {
    stream.reserve(total);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  stream.push_back(0x78);
  stream.push_back(kHeader[compression]);
  uLong adler = 1;
  for (const auto& p : *pieces) {
    stream.insert(stream.end(), p.data.begin(), p.data.end());
    adler = adler32_combine64(adler, p.adler, static_cast<z_off64_t>(p.length));
  }
  std::uint8_t tail[4];
  store_be32(tail, static_cast<std::uint32_t>(adler));
  stream.insert(stream.end(), tail, tail + 4);
  return stream;
}

}  // namespace

EncodeResult png_encode(const PngInput& in, const EncodeOptions& options) {
  const ColorKind k = in.color_kind;
  if (k != ColorKind::Gray && k != ColorKind::GrayA && k != ColorKind::Rgb && k != ColorKind::Rgba) {
    return std::unexpected(png_error("unsupported layout " + std::string(color_kind_name(k))));
  }
  if (in.sample_type != SampleType::U8 && in.sample_type != SampleType::U16) {
    return std::unexpected(
        png_error("unsupported sample " + std::string(sample_type_name(in.sample_type))));
  }
  if (in.cicp && in.cicp->full_range != 2) {
    if (in.cicp->primaries > 255) {
      return std::unexpected(png_error("CICP primaries value " + std::to_string(in.cicp->primaries) +
                                       " does not fit in a byte"));
    }
    if (in.cicp->transfer > 255) {
      return std::unexpected(png_error("CICP transfer value " + std::to_string(in.cicp->transfer) +
                                       " does not fit in a byte"));
    }
  }
  static constexpr std::uint8_t kColourType[] = {0, 4, 2, 6};
  const std::size_t bpp = channel_count(k) * sample_bytes(in.sample_type);
  const std::size_t row_bytes = std::size_t{in.width} * bpp;
  const int compression = std::min<int>(options.png_compression, 3);
  std::vector<std::uint8_t> out(kSignature, kSignature + 8);
  std::uint8_t ihdr[13];
  store_be32(ihdr, in.width);
  store_be32(ihdr + 4, in.height);
  ihdr[8] = in.sample_type == SampleType::U8 ? 8 : 16;
  ihdr[9] = kColourType[static_cast<int>(k)];
  ihdr[10] = ihdr[11] = 0;
  ihdr[12] = options.interlaced ? 1 : 0;
  put_chunk(out, "IHDR", ihdr);
  const ImageMetadata& meta = in.metadata;
  const bool metadata = options.write_metadata != 0;
  if (metadata && meta.dpi && meta.dpi->first > 0 && meta.dpi->second > 0) {
    put_chunk(out, "pHYs", phys_payload(meta.dpi->first, meta.dpi->second));
  }
  if (options.embed_icc && in.icc_profile) put_chunk(out, "iCCP", iccp_payload(*in.icc_profile));
  if (metadata && meta.exif) {
    const auto prepared = exif_prepare_for_write(*meta.exif, meta.dpi);
    put_chunk(out, "eXIf", prepared ? std::span<const std::uint8_t>(*prepared) : *meta.exif);
  }
  if (metadata) put_text_chunks(out, meta);
  if (in.cicp && in.cicp->full_range != 2) {
    const std::uint8_t cicp[4] = {static_cast<std::uint8_t>(in.cicp->primaries),
                                  static_cast<std::uint8_t>(in.cicp->transfer), 0,
                                  in.cicp->full_range};
    put_chunk(out, "cICP", cicp);
  }
  if (metadata && meta.light_level) {
    std::uint8_t clli[8];
    store_be32(clli, meta.light_level->first);
    store_be32(clli + 4, meta.light_level->second);
    put_chunk(out, "cLLI", clli);
  }
  if (options.stereo_layout != 2) put_chunk(out, "sTER", std::span(&options.stereo_layout, 1));
  std::optional<std::vector<std::uint8_t>> stream;
  if (options.interlaced) {
    auto s = interlaced_stream(in, bpp, compression);
    if (!s) return std::unexpected(s.error());
    stream = std::move(*s);
  } else if (in.samples.size() >= kParallelFrom && compression != 0) {
    stream = parallel_stream(in, row_bytes, bpp, compression);
  }
  if (!stream) {
    auto s = serial_stream(in, row_bytes, bpp, compression);
    if (!s) return std::unexpected(s.error());
    stream = std::move(*s);
  }
  put_idat(out, *stream);
  put_chunk(out, "IEND", {});
  return out;
}

EncodeResult png_encode_entry(const Image& image, SampleType type, ColorKind kind,
                              const EncodeOptions& options) {
  Image storage;
  const Image& img = image_in_layout(image, kind, type, storage);
  std::vector<std::uint8_t> swapped;
  std::span<const std::uint8_t> samples = img.samples;
  if (img.sample_type == SampleType::U16) {
    swapped = img.samples;
    for (std::size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
    samples = swapped;
  }
  const std::size_t needed =
      std::size_t{img.width} * img.height * img.pixel_bytes();
  if (samples.size() < needed) return std::unexpected(image_error_invalid("buffer size mismatch"));
  const PngInput input{img.width,    img.height, img.color_kind, img.sample_type, samples,
                       img.metadata, img.icc_profile ? &*img.icc_profile : nullptr, img.cicp};
  return png_encode(input, options);
}

}  // namespace kestrova
