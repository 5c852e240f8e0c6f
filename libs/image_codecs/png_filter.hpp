#pragma once
// PNG row filtering and compression in independent runs of rows, so that a
// large image is filtered and deflated on several workers and the pieces
// joined byte for byte into one zlib stream.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "libs/image_codecs/image_error.hpp"

namespace kestrova {

struct PngRowRun {
  std::size_t first_row = 0;
  std::size_t end_row = 0;
  std::span<const std::uint8_t> pixels;  // every row of the image, unfiltered
  std::size_t row_length = 0;            // bytes, without the filter byte
  std::size_t distance = 1;              // bytes per complete pixel, at least 1
  const std::uint8_t* row_above = nullptr;  // above the image's row 0; none: zeros
  int level = 6;
  bool final_piece = false;  // ends the stream when end_row == total_rows
  std::size_t total_rows = 0;
};

struct PngPiece {
  std::vector<std::uint8_t> data;  // raw deflate, sync-flushed unless final
  std::uint64_t length = 0;        // filtered bytes covered
  std::uint32_t adler = 1;         // Adler-32 of those bytes
};

// Filters each row with the type (0-4) of least absolute signed sum and
// deflates the run; none on failure.
std::optional<PngPiece> png_filter_compress_rows(const PngRowRun& run);

// Cuts the rows into runs of `rows_per_run` and compresses them on up to
// `workers` workers of the shared pool; the pieces come back in row order.
// The output does not depend on the worker count.
std::optional<std::vector<PngPiece>> png_filter_rows_parallel(
    std::span<const std::uint8_t> pixels, std::size_t row_length, std::size_t bytes_per_pixel,
    int level, std::size_t rows_per_run, unsigned workers, bool final_piece);

// Filters one row into out[0] (type) and out[1..len] (bytes). `scratch`
// holds len bytes.
void png_filter_row(const std::uint8_t* row, const std::uint8_t* above, std::size_t len,
                    std::size_t distance, std::uint8_t* out, std::uint8_t* scratch);

// "{}x{}x{} samples do not fit in memory"
ImageError samples_overflow_error(std::uint32_t width, std::uint32_t height,
                                  std::uint64_t channels);

}  // namespace kestrova
