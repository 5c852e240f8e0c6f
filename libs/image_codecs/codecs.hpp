#pragma once
// The per-format readers and writers the dispatch table points at. Internal
// to the library; callers go through decode_image and encode_image.

#include <cstdint>
#include <span>

#include "libs/image_codecs/decode_image.hpp"
#include "libs/image_codecs/encode_image.hpp"

namespace kestrova {

using FormatDecoder = ImageResult (*)(std::span<const std::uint8_t>, const DecodeLimits&);
using FormatEncoder = EncodeResult (*)(const Image&, SampleType, ColorKind,
                                       const EncodeOptions&);
// The stored orientation of a decoded file, for formats that keep it
// outside Exif.
using OrientationReader = std::uint16_t (*)(std::span<const std::uint8_t>);

ImageResult png_decode(std::span<const std::uint8_t> data, const DecodeLimits& limits);
ImageResult jpeg_decode_entry(std::span<const std::uint8_t> data, const DecodeLimits& limits);
ImageResult webp_decode(std::span<const std::uint8_t> data, const DecodeLimits& limits);
ImageResult gif_decode(std::span<const std::uint8_t> data, const DecodeLimits& limits);
ImageResult bmp_decode(std::span<const std::uint8_t> data, const DecodeLimits& limits);
ImageResult tga_decode(std::span<const std::uint8_t> data, const DecodeLimits& limits);
ImageResult ico_decode(std::span<const std::uint8_t> data, const DecodeLimits& limits);
ImageResult qoi_decode_entry(std::span<const std::uint8_t> data, const DecodeLimits& limits);
ImageResult hdr_decode(std::span<const std::uint8_t> data, const DecodeLimits& limits);

EncodeResult png_encode_entry(const Image& image, SampleType type, ColorKind kind,
                              const EncodeOptions& options);
EncodeResult tga_encode(const Image& image, SampleType type, ColorKind kind,
                        const EncodeOptions& options);
EncodeResult gif_encode(const Image& image, SampleType type, ColorKind kind,
                        const EncodeOptions& options);
EncodeResult bmp_encode(const Image& image, SampleType type, ColorKind kind,
                        const EncodeOptions& options);
EncodeResult ico_encode(const Image& image, SampleType type, ColorKind kind,
                        const EncodeOptions& options);
EncodeResult qoi_encode_entry(const Image& image, SampleType type, ColorKind kind,
                              const EncodeOptions& options);
EncodeResult hdr_encode(const Image& image, SampleType type, ColorKind kind,
                        const EncodeOptions& options);

std::uint16_t dpx_orientation(std::span<const std::uint8_t> data);
std::uint16_t cineon_orientation(std::span<const std::uint8_t> data);
std::uint16_t no_orientation(std::span<const std::uint8_t> data);

// The image converted to the writer's layout when it differs, else itself.
// `storage` keeps a converted copy alive for the caller.
const Image& image_in_layout(const Image& image, ColorKind kind, SampleType type, Image& storage);

}  // namespace kestrova
