#include "libs/jpeg/jpeg_reader.hpp"

// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
#include <csetjmp>
#include <cstring>

#include <jpeglib.h>

namespace kestrova {

struct JpegReader::State {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr err{};
  jpeg_progress_mgr progress{};
  std::jmp_buf jump{};
  char message[JMSG_LENGTH_MAX] = {};
  std::span<const std::uint8_t> data;
  bool created = false;
};

namespace {

JpegReader::State* state_of(j_common_ptr cinfo) {
  return static_cast<JpegReader::State*>(cinfo->client_data);
}

[[noreturn]] void on_error(j_common_ptr cinfo) {
  auto* s = state_of(cinfo);
  (*cinfo->err->format_message)(cinfo, s->message);
  std::longjmp(s->jump, 1);
}

void on_message(j_common_ptr, int) {}

void on_progress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > JpegReader::kMaxScans) {
    auto* s = state_of(cinfo);
    std::snprintf(s->message, sizeof s->message, "the file has more than %d scans",
                  JpegReader::kMaxScans);
    std::longjmp(s->jump, 1);
  }
}

J_COLOR_SPACE to_library(JpegColorSpace space) {
  switch (space) {
    case JpegColorSpace::grey: return JCS_GRAYSCALE;
    case JpegColorSpace::cmyk: return JCS_CMYK;
    case JpegColorSpace::ycck: return JCS_YCCK;
    default: return JCS_RGB;
  }
}

JpegColorSpace from_library(J_COLOR_SPACE space) {
  switch (space) {
    case JCS_GRAYSCALE: return JpegColorSpace::grey;
    case JCS_RGB: return JpegColorSpace::rgb;
    case JCS_YCbCr: return JpegColorSpace::ycbcr;
    case JCS_CMYK: return JpegColorSpace::cmyk;
    case JCS_YCCK: return JpegColorSpace::ycck;
    case JCS_UNKNOWN: return JpegColorSpace::unknown;
    default: return JpegColorSpace::other;
  }
}

bool create(JpegReader::State* s, std::uint64_t max_memory) {
  if (setjmp(s->jump)) return false;
  jpeg_create_decompress(&s->cinfo);
  s->created = true;
  s->cinfo.mem->max_memory_to_use =
      static_cast<long>(std::min<std::uint64_t>(max_memory, 0x7FFFFFFFFFFFFFFFull));
  jpeg_mem_src(&s->cinfo, s->data.data(), static_cast<unsigned long>(s->data.size()));
  return true;
}

bool header(JpegReader::State* s) {
  if (setjmp(s->jump)) return false;
  jpeg_read_header(&s->cinfo, TRUE);
  return true;
}

bool run_decode(JpegReader::State* s, J_COLOR_SPACE out_space, std::uint8_t* out,
                std::size_t row_bytes, std::uint32_t height) {
  if (setjmp(s->jump)) return false;
  s->cinfo.out_color_space = out_space;
  jpeg_start_decompress(&s->cinfo);
  while (s->cinfo.output_scanline < height) {
    JSAMPROW row = out + std::size_t{s->cinfo.output_scanline} * row_bytes;
    jpeg_read_scanlines(&s->cinfo, &row, 1);
  }
  jpeg_finish_decompress(&s->cinfo);
  return true;
}

}  // namespace

JpegReader::JpegReader(std::span<const std::uint8_t> data, std::uint64_t max_memory)
    : state_(std::make_unique<State>()) {
  State* s = state_.get();
  s->data = data;
  s->cinfo.err = jpeg_std_error(&s->err);
  s->err.error_exit = on_error;
  s->err.emit_message = on_message;
  s->cinfo.client_data = s;
  s->progress.progress_monitor = on_progress;
  if (!create(s, max_memory)) return;
  s->cinfo.progress = &s->progress;
}

JpegReader::~JpegReader() {
  if (state_->created) jpeg_destroy_decompress(&state_->cinfo);
}

std::optional<std::string> JpegReader::read_header(JpegHeader& out) {
  State* s = state_.get();
  if (!s->created) return std::string(s->message);
  if (!header(s)) return std::string(s->message);
  out.width = s->cinfo.image_width;
  out.height = s->cinfo.image_height;
  out.components = s->cinfo.num_components;
  out.color_space = from_library(s->cinfo.jpeg_color_space);
  return std::nullopt;
}

std::optional<std::string> JpegReader::decode(JpegColorSpace output, std::span<std::uint8_t> out) {
  State* s = state_.get();
  const int channels = output == JpegColorSpace::grey ? 1
                       : output == JpegColorSpace::cmyk || output == JpegColorSpace::ycck ? 4
                                                                                           : 3;
  const std::size_t row_bytes = std::size_t{s->cinfo.image_width} * channels;
  if (out.size() < row_bytes * s->cinfo.image_height) return std::string("short pixel buffer");
  if (!run_decode(s, to_library(output), out.data(), row_bytes, s->cinfo.image_height)) {
    return std::string(s->message);
  }
  return std::nullopt;
}

}  // namespace kestrova
