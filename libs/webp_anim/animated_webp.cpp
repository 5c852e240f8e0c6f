#include "libs/webp_anim/animated_webp.hpp"

namespace kestrova {

namespace {

constexpr std::uint64_t kMaxSide = 1u << 24;
constexpr std::uint64_t kFourGiB = 1ull << 32;

void put_bytes(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

void put_u24(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 3; ++i)
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::span<const std::uint8_t> code_bytes(std::string_view code) {
  return {reinterpret_cast<const std::uint8_t*>(code.data()), code.size()};
}

std::string_view check_frame(const WebpFrame& f, std::uint32_t width, std::uint32_t height) {
  if (f.width == 0 || f.height == 0 || f.x % 2 != 0 || f.y % 2 != 0) {
    return "a frame is empty or not at an even position";
  }
  if (std::uint64_t{f.x} + f.width > width || std::uint64_t{f.y} + f.height > height) {
    return "a frame reaches past the canvas";
  }
  if (f.duration_ms > 0xFFFFFF) return "a frame duration is 2^24 ms or more";
  return {};
}

std::expected<void, std::string_view> put_frame(std::vector<std::uint8_t>& body,
                                                const WebpFrame& f) {
  std::vector<std::uint8_t> anmf;
  anmf.reserve(16 + 8 + f.lossless_data.size() + 1);
  put_u24(anmf, f.x / 2);
  put_u24(anmf, f.y / 2);
  put_u24(anmf, f.width - 1);
  put_u24(anmf, f.height - 1);
  put_u24(anmf, f.duration_ms);
  anmf.push_back(static_cast<std::uint8_t>((f.blend ? 0 : 0x02) | (f.dispose ? 0x01 : 0)));
  if (auto ok = webp_chunk_header(anmf, "VP8L", f.lossless_data); !ok) return ok;
  return webp_chunk_header(body, "ANMF", anmf);
}

}  // namespace

std::expected<void, std::string_view> webp_chunk_header(std::vector<std::uint8_t>& out,
                                                        std::string_view code,
                                                        std::span<const std::uint8_t> payload) {
  if (payload.size() >= kFourGiB) return std::unexpected("a chunk is larger than 4 GiB");
  put_bytes(out, code_bytes(code));
  put_u32(out, static_cast<std::uint32_t>(payload.size()));
  put_bytes(out, payload);
  if (payload.size() % 2 == 1) out.push_back(0);
  return {};
}

std::expected<std::vector<std::uint8_t>, std::string_view> write_animated_webp(
    std::uint32_t width, std::uint32_t height, std::span<const WebpFrame> frames,
    const WebpAnimationOptions& options) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
      std::uint64_t{width} * height >= kFourGiB) {
    return std::unexpected("the canvas is 1 to 2^24 pixels a side and at most 2^32 pixels");
  }
  if (frames.empty()) return std::unexpected("an animation needs a frame");
  std::vector<std::uint8_t> body;
  put_bytes(body, code_bytes("WEBP"));
  std::vector<std::uint8_t> vp8x;
  vp8x.push_back(static_cast<std::uint8_t>(0x02 | (options.alpha ? 0x10 : 0)));
  vp8x.insert(vp8x.end(), 3, 0);
  put_u24(vp8x, width - 1);
  put_u24(vp8x, height - 1);
  (void)webp_chunk_header(body, "VP8X", vp8x);
  std::vector<std::uint8_t> anim(options.background, options.background + 4);
  anim.push_back(static_cast<std::uint8_t>(options.loop_count));
  anim.push_back(static_cast<std::uint8_t>(options.loop_count >> 8));
  (void)webp_chunk_header(body, "ANIM", anim);
  for (const WebpFrame& f : frames) {
    if (const std::string_view why = check_frame(f, width, height); !why.empty()) {
      return std::unexpected(why);
    }
    if (auto ok = put_frame(body, f); !ok) return std::unexpected(ok.error());
  }
  if (body.size() >= kFourGiB) return std::unexpected("the file is larger than 4 GiB");
  std::vector<std::uint8_t> file;
  file.reserve(body.size() + 8);
  put_bytes(file, code_bytes("RIFF"));
  put_u32(file, static_cast<std::uint32_t>(body.size()));
  put_bytes(file, body);
  return file;
}

}  // namespace kestrova
