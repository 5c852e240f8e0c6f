#include "libs/gif/gif_reader.hpp"

#include <gif_lib.h>

#include <cstring>
#include <vector>

namespace kestrova {

struct GifFirstFrameReader::Decoder {
  GifFileType* gif = nullptr;
  ~Decoder() {
    if (gif) DGifCloseFile(gif, nullptr);
  }
};

int gif_read_bytes(void* reader_ptr, std::uint8_t* out, int n) {
  auto* r = static_cast<GifFirstFrameReader*>(reader_ptr);
  const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(n), r->data_.size() - r->pos_);
  std::memcpy(out, r->data_.data() + r->pos_, take);
  r->pos_ += take;
  return static_cast<int>(take);
}

namespace {

int read_input(GifFileType* gif, GifByteType* out, int n) {
  return gif_read_bytes(gif->UserData, out, n);
}

std::string gif_text(int code) {
  const char* text = GifErrorString(code);
  return text ? text : "GIF decoder error";
}

}  // namespace

GifFirstFrameReader::GifFirstFrameReader(std::span<const std::uint8_t> data)
    : decoder_(std::make_unique<Decoder>()), data_(data) {}

GifFirstFrameReader::~GifFirstFrameReader() = default;

std::optional<std::string> GifFirstFrameReader::open() {
  int error = 0;
  decoder_->gif = DGifOpen(this, read_input, &error);
  if (!decoder_->gif) return gif_text(error);
  width_ = static_cast<std::uint32_t>(decoder_->gif->SWidth);
  height_ = static_cast<std::uint32_t>(decoder_->gif->SHeight);
  return std::nullopt;
}

std::optional<std::string> GifFirstFrameReader::read_rgba(std::span<std::uint8_t> rgba) {
  GifFileType* gif = decoder_->gif;
  if (!gif) return std::string("GIF decoder is not open");
  if (rgba.size() < std::size_t{width_} * height_ * 4) return std::string("short pixel buffer");
  std::memset(rgba.data(), 0, rgba.size());
  int transparent = -1;
  while (true) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) != GIF_OK) return gif_text(gif->Error);
    if (type == TERMINATE_RECORD_TYPE) return std::string("the file holds no image");
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) != GIF_OK) return gif_text(gif->Error);
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        transparent = (block[1] & 1) ? block[4] : -1;
      }
      while (block) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) return gif_text(gif->Error);
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) != GIF_OK) return gif_text(gif->Error);
    break;
  }
  const GifImageDesc& desc = gif->Image;
  const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  const int fw = desc.Width, fh = desc.Height, left = desc.Left, top = desc.Top;
  if (fw <= 0 || fh <= 0) return std::nullopt;
  std::vector<GifPixelType> line(static_cast<std::size_t>(fw));
  static constexpr int kStarts[] = {0, 4, 2, 1};
  static constexpr int kSteps[] = {8, 8, 4, 2};
  const int passes = desc.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int start = desc.Interlace ? kStarts[pass] : 0;
    const int step = desc.Interlace ? kSteps[pass] : 1;
    for (int y = start; y < fh; y += step) {
      if (DGifGetLine(gif, line.data(), fw) != GIF_OK) return gif_text(gif->Error);
      const long sy = long{top} + y;
      if (sy < 0 || sy >= long{height_}) continue;
      for (int x = 0; x < fw; ++x) {
        const long sx = long{left} + x;
        if (sx >= long{width_}) break;
        const int index = line[static_cast<std::size_t>(x)];
        if (index == transparent) continue;
        std::uint8_t* px = rgba.data() + (static_cast<std::size_t>(sy) * width_ + sx) * 4;
        if (map && index < map->ColorCount) {
          px[0] = map->Colors[index].Red;
          px[1] = map->Colors[index].Green;
          px[2] = map->Colors[index].Blue;
        }
        px[3] = 255;
      }
    }
  }
  return std::nullopt;
}

}  // namespace kestrova
