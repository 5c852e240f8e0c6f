#include "libs/gif/gif_writer.hpp"

#include <gif_lib.h>

#include <cstring>

namespace kestrova {

struct GifWriter::Encoder {
  GifFileType* gif = nullptr;
  ~Encoder() {
    if (gif) EGifCloseFile(gif, nullptr);
  }
};

namespace {

int append_output(GifFileType* gif, const GifByteType* bytes, int n) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + n);
  return n;
}

GifError encode_error(int code) {
  const char* text = GifErrorString(code);
  return GifError{GifError::Kind::encode_failed, {}, text ? text : "GIF encoder error"};
}

std::expected<void, GifError> check(GifFileType* gif, int status) {
  if (status == GIF_OK) return {};
  return std::unexpected(encode_error(gif->Error));
}

}  // namespace

GifWriter::GifWriter(GifWriter&&) noexcept = default;
GifWriter& GifWriter::operator=(GifWriter&&) noexcept = default;
GifWriter::~GifWriter() = default;

std::string gif_error_text(const GifError& e) {
  auto n = [&](int i) { return std::to_string(e.values[i]); };
  switch (e.kind) {
    case GifError::Kind::bad_dimensions:
      return "GIF dimensions " + n(0) + "x" + n(1) + " exceed the 65535 px limit";
    case GifError::Kind::bad_speed:
      return "GIF quantization speed " + n(0) + " is outside 1\u201330";
    case GifError::Kind::bad_frame_buffer:
      return "GIF frame " + n(0) + " has " + n(1) + " bytes; expected " + n(2) + " RGBA bytes";
    case GifError::Kind::frame_size_mismatch:
      return "prepared GIF frame is " + n(0) + "x" + n(1) + "; expected " + n(2) + "x" + n(3);
    case GifError::Kind::no_frames: return "GIF animation has no frames";
    case GifError::Kind::encode_failed: return "GIF encode failed: " + e.message;
  }
  return "GIF encode failed: " + e.message;
}

std::expected<GifWriter, GifError> gif_writer_new(std::vector<std::uint8_t>& out,
                                                  std::uint16_t width, std::uint16_t height,
                                                  const GifOptions& options) {
  if (width == 0 || height == 0) {
    return std::unexpected(GifError{GifError::Kind::bad_dimensions, {width, height}, {}});
  }
  if (options.speed < 1 || options.speed > 30) {
    return std::unexpected(GifError{GifError::Kind::bad_speed, {options.speed}, {}});
  }
  GifWriter writer;
  writer.encoder_ = std::make_unique<GifWriter::Encoder>();
  writer.options_ = options;
  writer.width_ = width;
  writer.height_ = height;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, append_output, &error);
  if (!gif) return std::unexpected(encode_error(error));
  writer.encoder_->gif = gif;
  EGifSetGifVersion(gif, true);
  // A two-entry black global table, as the frames carry their own.
  const GifColorType black[2] = {{0, 0, 0}, {0, 0, 0}};
  ColorMapObject* global = GifMakeMapObject(2, black);
  if (!global) return std::unexpected(encode_error(E_GIF_ERR_NOT_ENOUGH_MEM));
  const int status = EGifPutScreenDesc(gif, width, height, 1, 0, global);
  GifFreeMapObject(global);
  if (auto ok = check(gif, status); !ok) return std::unexpected(ok.error());
  if (options.loop_forever) {
    static const GifByteType kNetscape[] = "NETSCAPE2.0";
    static const GifByteType kLoop[] = {1, 0, 0};
    if (auto ok = check(gif, EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE)); !ok) {
      return std::unexpected(ok.error());
    }
    if (auto ok = check(gif, EGifPutExtensionBlock(gif, 11, kNetscape)); !ok) {
      return std::unexpected(ok.error());
    }
    if (auto ok = check(gif, EGifPutExtensionBlock(gif, 3, kLoop)); !ok) {
      return std::unexpected(ok.error());
    }
    if (auto ok = check(gif, EGifPutExtensionTrailer(gif)); !ok) return std::unexpected(ok.error());
  }
  return writer;
}

std::expected<void, GifError> gif_write_frame(GifWriter& writer, const GifFrame& frame,
                                              std::uint16_t delay) {
  if (frame.width != writer.width_ || frame.height != writer.height_) {
    return std::unexpected(GifError{GifError::Kind::frame_size_mismatch,
                                    {frame.width, frame.height, writer.width_, writer.height_},
                                    {}});
  }
  const std::size_t pixels = std::size_t{frame.width} * frame.height;
  const std::size_t colours = frame.palette.size() / 3;
  if (frame.indices.size() < pixels) {
    return std::unexpected(
        GifError{GifError::Kind::encode_failed, {}, "the index buffer is shorter than the frame"});
  }
  if (colours == 0 || colours > 256) {
    return std::unexpected(
        GifError{GifError::Kind::encode_failed, {}, "a frame palette holds 1 to 256 colours"});
  }
  GifFileType* gif = writer.encoder_->gif;
  const std::uint8_t transparent = frame.transparent.value_or(0);
  const GifByteType gce[4] = {
      static_cast<GifByteType>((writer.options_.disposal & 7) * 4 + (frame.transparent ? 1 : 0)),
      static_cast<GifByteType>(delay & 0xFF), static_cast<GifByteType>(delay >> 8), transparent};
  if (auto ok = check(gif, EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce)); !ok) return ok;
  const int bits = std::max(GifBitSize(static_cast<int>(colours)), 1);
  std::vector<GifColorType> table(std::size_t{1} << bits, GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < colours; ++i) {
    table[i] = {frame.palette[3 * i], frame.palette[3 * i + 1], frame.palette[3 * i + 2]};
  }
  ColorMapObject* local = GifMakeMapObject(static_cast<int>(table.size()), table.data());
  if (!local) return std::unexpected(encode_error(E_GIF_ERR_NOT_ENOUGH_MEM));
  const int status = EGifPutImageDesc(gif, 0, 0, frame.width, frame.height, false, local);
  GifFreeMapObject(local);
  if (auto ok = check(gif, status); !ok) return ok;
  // giflib masks the line in place, so it gets a copy of each row.
  std::vector<GifPixelType> row(frame.width);
  for (std::uint32_t y = 0; y < frame.height; ++y) {
    std::memcpy(row.data(), frame.indices.data() + std::size_t{y} * frame.width, frame.width);
    if (auto ok = check(gif, EGifPutLine(gif, row.data(), frame.width)); !ok) return ok;
  }
  if (writer.frames_ != UINT64_MAX) ++writer.frames_;
  return {};
}

std::expected<void, GifError> gif_writer_finish(GifWriter& writer) {
  if (!writer.encoder_ || !writer.encoder_->gif) return {};
  int error = 0;
  GifFileType* gif = writer.encoder_->gif;
  writer.encoder_->gif = nullptr;
  if (EGifCloseFile(gif, &error) != GIF_OK) return std::unexpected(encode_error(error));
  return {};
}

}  // namespace kestrova
