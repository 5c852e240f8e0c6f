#include "libs/image_codecs/orient.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <cstring>
#include <new>
#include <string>

namespace kestrova {
namespace {

constexpr std::uint64_t kChunkRows = 64;
constexpr std::uint64_t kTileColumns = 64;

struct OrientContext {
  const std::uint8_t* src;
  std::uint64_t pixels;
  std::uint16_t code;
  std::int64_t width;
  std::int64_t height;
  std::uint64_t new_width;
};

// Source index of destination pixel (0, y) and the step per destination x.
void row_start(const OrientContext& c, std::int64_t y, std::int64_t& start, std::int64_t& step) {
  const std::int64_t w = c.width;
  const std::int64_t h = c.height;
  switch (c.code) {
    case 2: start = y * w + w - 1, step = -1; return;
    case 3: start = (h - y) * w - 1, step = -1; return;
    case 4: start = (h - 1 - y) * w, step = 1; return;
    case 5: start = y, step = w; return;
    case 6: start = y + (h - 1) * w, step = -w; return;
    case 7: start = h * w - 1 - y, step = -w; return;
    case 8: start = w - 1 - y, step = w; return;
    default: start = y * w, step = 1; return;
  }
}

template <std::size_t S>
void orient_chunks(std::uint8_t* dst, std::uint64_t chunk_pixels, std::uint64_t first,
                   std::uint64_t last, const OrientContext& c) {
  const std::uint64_t wn = c.new_width;
  if (wn == 0) return;
  const std::uint64_t total_rows = c.pixels / wn;
  for (std::uint64_t k = first; k < last; ++k) {
    const std::uint64_t row0 = k * (chunk_pixels / wn);
    const std::uint64_t rows = std::min(chunk_pixels / wn, total_rows - std::min(row0, total_rows));
    for (std::uint64_t col = 0; col < wn; col += kTileColumns) {
      const std::uint64_t col_end = std::min(col + kTileColumns, wn);
      for (std::uint64_t j = 0; j < rows; ++j) {
        std::int64_t index = 0;
        std::int64_t step = 0;
        row_start(c, static_cast<std::int64_t>(row0 + j), index, step);
        index += static_cast<std::int64_t>(col) * step;
        std::uint8_t* out = dst + ((row0 + j) * wn + col) * S;
        for (std::uint64_t x = col; x < col_end; ++x, index += step, out += S) {
          if (index >= 0 && static_cast<std::uint64_t>(index) < c.pixels) {
            std::memcpy(out, c.src + static_cast<std::uint64_t>(index) * S, S);
          }
        }
      }
    }
  }
}

template <std::size_t S>
void run_orient(std::uint8_t* dst, const OrientContext& c) {
  const std::uint64_t chunk_pixels = kChunkRows * c.new_width == 0 ? 1 : kChunkRows * c.new_width;
  const std::uint64_t chunks = (c.pixels + chunk_pixels - 1) / chunk_pixels;
  tbb::parallel_for(tbb::blocked_range<std::uint64_t>(0, chunks, 1),
                    [&](const tbb::blocked_range<std::uint64_t>& r) {
                      orient_chunks<S>(dst, chunk_pixels, r.begin(), r.end(), c);
                    },
                    tbb::auto_partitioner());
}

bool dispatch_orient(std::uint32_t size, std::uint8_t* dst, const OrientContext& c) {
  switch (size) {
    case 1: run_orient<1>(dst, c); return true;
    case 2: run_orient<2>(dst, c); return true;
    case 3: run_orient<3>(dst, c); return true;
    case 4: run_orient<4>(dst, c); return true;
    case 5: run_orient<5>(dst, c); return true;
    case 6: run_orient<6>(dst, c); return true;
    case 8: run_orient<8>(dst, c); return true;
    case 10: run_orient<10>(dst, c); return true;
    case 12: run_orient<12>(dst, c); return true;
    case 16: run_orient<16>(dst, c); return true;
    case 20: run_orient<20>(dst, c); return true;
    default: return false;
  }
}

}  // namespace

bool orientation_swaps_sides(std::uint16_t code) { return code >= 5 && code <= 8; }

std::expected<std::vector<std::uint8_t>, ImageError> orient_pixels(
    std::span<const std::uint8_t> pixels, std::uint32_t pixel_size, std::uint16_t code,
    std::uint32_t width, std::uint32_t height, std::uint32_t new_width) {
  std::vector<std::uint8_t> out;
  try {
    out.resize(pixels.size());
  } catch (const std::bad_alloc&) {
    return std::unexpected(image_error_limit("cannot allocate " + std::to_string(pixels.size()) +
                                             " bytes to orient the image"));
  }
  const OrientContext context{pixels.data(), pixel_size ? pixels.size() / pixel_size : 0, code,
                              width, height, new_width};
  if (!dispatch_orient(pixel_size, out.data(), context)) {
    std::memcpy(out.data(), pixels.data(), pixels.size());
  }
  return out;
}

}  // namespace kestrova
