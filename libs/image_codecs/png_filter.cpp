#include "libs/image_codecs/png_filter.hpp"

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace kestrova {
namespace {

inline std::uint32_t signed_abs(std::uint8_t b) { return b < 128 ? b : 256u - b; }

inline std::uint8_t paeth(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
  const int pa = std::abs(int{b} - c);
  const int pb = std::abs(int{a} - c);
  const int pc = std::abs(int{a} + b - 2 * c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

std::uint64_t score_none(const std::uint8_t* row, std::size_t len) {
  std::uint64_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  std::size_t j = 0;
  for (; j + 4 <= len; j += 4) {
    s0 += signed_abs(row[j]);
    s1 += signed_abs(row[j + 1]);
    s2 += signed_abs(row[j + 2]);
    s3 += signed_abs(row[j + 3]);
  }
  for (; j < len; ++j) s0 += signed_abs(row[j]);
  return s0 + s1 + s2 + s3;
}

// Filters with `type` into scratch; stops as soon as the score reaches
// `best` and then returns it unchanged.
template <int Type>
std::uint64_t try_filter(const std::uint8_t* row, const std::uint8_t* above, std::size_t len,
                         std::size_t d, std::uint8_t* scratch, std::uint64_t best) {
  std::uint64_t score = 0;
  for (std::size_t j = 0; j < len; ++j) {
    const std::uint8_t a = j >= d ? row[j - d] : 0;
    const std::uint8_t b = above ? above[j] : 0;
    const std::uint8_t c = (above && j >= d) ? above[j - d] : 0;
    std::uint8_t predicted = 0;
    if constexpr (Type == 1) predicted = a;
    if constexpr (Type == 2) predicted = b;
    if constexpr (Type == 3) predicted = static_cast<std::uint8_t>((unsigned{a} + b) >> 1);
    if constexpr (Type == 4) predicted = paeth(a, b, c);
    const std::uint8_t f = static_cast<std::uint8_t>(row[j] - predicted);
    scratch[j] = f;
    score += signed_abs(f);
    if (score >= best) return best;
  }
  return score;
}

bool deflate_piece(std::span<const std::uint8_t> in, int level, bool final_piece,
                   std::vector<std::uint8_t>& out) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  const std::size_t capacity = in.size() + in.size() / 8 + 1024;
  out.resize(capacity);
  z.next_in = const_cast<Bytef*>(in.data());
  z.next_out = out.data();
  bool ok = true;
  // zlib counts in 32 bits: feed pieces of at most 1 GiB.
  std::size_t left_in = in.size();
  std::size_t left_out = capacity;
  int status = Z_OK;
  while (ok) {
    const uInt take_in = static_cast<uInt>(std::min<std::size_t>(left_in, 1u << 30));
    const uInt take_out = static_cast<uInt>(std::min<std::size_t>(left_out, 1u << 30));
    z.avail_in = take_in;
    z.avail_out = take_out;
    const bool last_in = take_in == left_in;
    status = deflate(&z, last_in ? (final_piece ? Z_FINISH : Z_SYNC_FLUSH) : Z_NO_FLUSH);
    left_in -= take_in - z.avail_in;
    left_out -= take_out - z.avail_out;
    if (status == Z_STREAM_ERROR || (status == Z_BUF_ERROR && left_out == 0)) ok = false;
    if (!ok) break;
    if (left_in == 0 && z.avail_out != 0 && (!final_piece || status == Z_STREAM_END)) break;
    if (left_out == 0) ok = false;
  }
  out.resize(capacity - left_out);
  deflateEnd(&z);
  return ok && left_in == 0;
}

}  // namespace

void png_filter_row(const std::uint8_t* row, const std::uint8_t* above, std::size_t len,
                    std::size_t d, std::uint8_t* out, std::uint8_t* scratch) {
  out[0] = 0;
  std::memcpy(out + 1, row, len);
  std::uint64_t best = score_none(row, len);
  auto consider = [&](int type, std::uint64_t score) {
    if (score >= best) return;
    best = score;
    out[0] = static_cast<std::uint8_t>(type);
    std::memcpy(out + 1, scratch, len);
  };
  if (best != 0) consider(1, try_filter<1>(row, above, len, d, scratch, best));
  if (best != 0) consider(2, try_filter<2>(row, above, len, d, scratch, best));
  if (best != 0) consider(3, try_filter<3>(row, above, len, d, scratch, best));
  if (best != 0) consider(4, try_filter<4>(row, above, len, d, scratch, best));
}

std::optional<PngPiece> png_filter_compress_rows(const PngRowRun& run) {
  const std::size_t len = run.row_length;
  const std::size_t d = std::max<std::size_t>(run.distance, 1);
  std::size_t end_bytes = 0;
  if (run.end_row < run.first_row ||
      __builtin_mul_overflow(run.end_row, len, &end_bytes) || end_bytes > run.pixels.size()) {
    return std::nullopt;
  }
  const std::size_t rows = run.end_row - run.first_row;
  std::vector<std::uint8_t> filtered;
  std::vector<std::uint8_t> scratch;
  try {
    filtered.resize(rows * (len + 1));
    scratch.resize(len);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  const std::uint8_t* px = run.pixels.data();
  for (std::size_t r = run.first_row; r < run.end_row; ++r) {
    const std::uint8_t* above = r > 0 ? px + (r - 1) * len : run.row_above;
    png_filter_row(px + r * len, above, len, d, filtered.data() + (r - run.first_row) * (len + 1),
                   scratch.data());
  }
  PngPiece piece;
  piece.length = filtered.size();
  std::uint32_t adler = adler32_z(1, nullptr, 0);
  piece.adler = static_cast<std::uint32_t>(adler32_z(adler, filtered.data(), filtered.size()));
  const bool final_piece = run.final_piece && run.end_row == run.total_rows;
  try {
    if (!deflate_piece(filtered, run.level, final_piece, piece.data)) return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  return piece;
}

std::optional<std::vector<PngPiece>> png_filter_rows_parallel(
    std::span<const std::uint8_t> pixels, std::size_t row_length, std::size_t bytes_per_pixel,
    int level, std::size_t rows_per_run, unsigned workers, bool final_piece) {
  const std::size_t row_bytes = row_length == 0 ? 1 : row_length;
  const std::size_t rows = pixels.size() / row_bytes;
  const std::size_t per_run = std::max<std::size_t>(rows_per_run, 1);
  const std::size_t runs = (rows + per_run - 1) / per_run;
  std::vector<std::optional<PngPiece>> results(runs);
  auto one = [&](std::size_t k) {
    PngRowRun run{k * per_run, std::min((k + 1) * per_run, rows), pixels, row_length,
                  bytes_per_pixel, nullptr, level, final_piece, rows};
    results[k] = png_filter_compress_rows(run);
  };
  if (workers <= 1 || runs < 2) {
    for (std::size_t k = 0; k < runs; ++k) one(k);
  } else {
    tbb::task_arena arena(static_cast<int>(std::min<std::size_t>(workers, runs)));
    arena.execute([&] { tbb::parallel_for(std::size_t{0}, runs, one); });
  }
  std::vector<PngPiece> pieces;
  pieces.reserve(runs);
  for (auto& r : results) {
    if (!r) return std::nullopt;
    pieces.push_back(std::move(*r));
  }
  return pieces;
}

ImageError samples_overflow_error(std::uint32_t width, std::uint32_t height,
                                  std::uint64_t channels) {
  return image_error_limit(std::to_string(width) + "x" + std::to_string(height) + "x" +
                           std::to_string(channels) + " samples do not fit in memory");
}

}  // namespace kestrova
