#pragma once
// The CPU renderer's entry: a display list into a premultiplied float image,
// 32-row bands in parallel on the shared worker pool.

#include <cstdint>
#include <expected>
#include <string>
#include <utility>
#include <vector>

#include "render/pixmap.hpp"

namespace kestrova {

struct DisplayList;

using RenderResult = std::expected<std::pair<Pixmap, RenderStats>, RenderError>;

// Same result whatever the number of worker threads.
RenderResult render_image(const DisplayList& list, const RenderParams& params);

// A filtered layer's render, `depth` levels below the frame.
RenderResult render_image_nested(const DisplayList& list, const RenderParams& params,
                                 std::uint32_t depth);

// The straight colour clamped (non-finite channels 0) and premultiplied.
Premul background_premultiplied(Rgba color);

std::vector<std::uint8_t> to_premul_rgba8(const Pixmap& pixmap);
std::vector<std::uint8_t> premultiplied_to_rgba8(const Pixmap& pixmap);
std::expected<std::vector<std::uint8_t>, std::string> encode_png_rgba8(
    std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> rgba);
std::expected<std::vector<std::uint8_t>, std::string> render_to_png(const Pixmap& pixmap);

}  // namespace kestrova
