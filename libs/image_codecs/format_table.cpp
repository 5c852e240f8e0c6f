#include "libs/image_codecs/format_table.hpp"

namespace kestrova {
namespace {

using K = ColorKind;
using T = SampleType;

constexpr ColorKind kGreyRgb4[] = {K::Gray, K::GrayA, K::Rgb, K::Rgba};
constexpr ColorKind kGrayRgbCmyk[] = {K::Gray, K::Rgb, K::Cmyk};
constexpr ColorKind kAllKinds[] = {K::Gray, K::GrayA, K::Rgb, K::Rgba,
                                   K::Cmyk, K::CmykA, K::Lab, K::LabA};
constexpr ColorKind kRgbRgba[] = {K::Rgb, K::Rgba};
constexpr ColorKind kRgbaOnly[] = {K::Rgba};
constexpr ColorKind kRgbOnly[] = {K::Rgb};
constexpr ColorKind kPnmKinds[] = {K::Gray, K::GrayA, K::Rgb, K::Rgba, K::Cmyk, K::CmykA};
constexpr ColorKind kGrayRgb[] = {K::Gray, K::Rgb};
constexpr ColorKind kGrayRgbRgba[] = {K::Gray, K::Rgb, K::Rgba};

constexpr SampleType kU8[] = {T::U8};
constexpr SampleType kU16[] = {T::U16};
constexpr SampleType kU8U16[] = {T::U8, T::U16};
constexpr SampleType kU8U16F32[] = {T::U8, T::U16, T::F32};
constexpr SampleType kF16F32[] = {T::F16, T::F32};
constexpr SampleType kF32[] = {T::F32};

constexpr std::string_view kNoReader = "decoding is not available for this format";

// In ImageFormat code order.
const FormatRow kRows[kImageFormatCount] = {
    /* Png */ {png_decode, {}, nullptr, png_encode_entry, 0, kGreyRgb4, kU8U16, false, LayoutRule::none},
    /* Jpeg */ {jpeg_decode_entry, {}, nullptr, nullptr, 65535, kGrayRgbCmyk, kU8, true, LayoutRule::none},
    /* Tiff */ {nullptr, kNoReader, nullptr, nullptr, 0, kAllKinds, kU8U16F32, false, LayoutRule::tiff},
    /* WebP */ {webp_decode, {}, nullptr, nullptr, 16384, kRgbRgba, kU8, false, LayoutRule::none},
    /* Gif */ {gif_decode, {}, nullptr, gif_encode, 65535, kRgbaOnly, kU8, false, LayoutRule::none},
    /* Bmp */ {bmp_decode, {}, nullptr, bmp_encode, 0, kRgbRgba, kU8, false, LayoutRule::none},
    /* Tga */ {tga_decode, {}, nullptr, tga_encode, 0, kGreyRgb4, kU8, false, LayoutRule::none},
    /* Ico */ {ico_decode, {}, nullptr, ico_encode, 256, kRgbaOnly, kU8, false, LayoutRule::none},
    /* Pnm */ {nullptr, kNoReader, nullptr, nullptr, 0, kPnmKinds, kU8U16F32, false, LayoutRule::pnm},
    /* Pcx */ {nullptr, kNoReader, nullptr, nullptr, 0, kRgbOnly, kU8, true, LayoutRule::none},
    /* Xpm */ {nullptr, kNoReader, nullptr, nullptr, 0, kRgbaOnly, kU8, false, LayoutRule::none},
    /* Dds */ {nullptr, kNoReader, nullptr, nullptr, 0, kGreyRgb4, kU8, false, LayoutRule::dds},
    /* Qoi */ {qoi_decode_entry, {}, nullptr, qoi_encode_entry, 0, kRgbRgba, kU8, false, LayoutRule::none},
    /* OpenExr */ {nullptr, kNoReader, nullptr, nullptr, 0, kGreyRgb4, kF16F32, false, LayoutRule::none},
    /* Hdr */ {hdr_decode, {}, nullptr, hdr_encode, 0, kRgbOnly, kF32, true, LayoutRule::none},
    /* Avif */ {nullptr, kNoReader, nullptr, nullptr, 0, kRgbRgba, kU8, false, LayoutRule::none},
    /* Heif */ {nullptr, "HEIC/HEIF support isn't included in this build", no_orientation, nullptr, 0,
                kRgbRgba, kU8U16, false, LayoutRule::none},
    /* Fits */ {nullptr, kNoReader, nullptr, nullptr, 0, kGrayRgb, kU8U16F32, true, LayoutRule::none},
    /* Dpx */ {nullptr, kNoReader, dpx_orientation, nullptr, 0, kGrayRgbRgba, kU8U16, false, LayoutRule::dpx},
    /* Jxl */ {nullptr, "JPEG XL reading is not yet available; export is supported", nullptr, nullptr, 0,
               kGrayRgbRgba, kU8U16, false, LayoutRule::none},
    /* Cineon */ {nullptr, kNoReader, cineon_orientation, nullptr, 0, kGrayRgb, kU16, true, LayoutRule::none},
    /* Dicom */ {nullptr, kNoReader, nullptr, nullptr, 0, kGrayRgb, kU8U16, true, LayoutRule::none},
    /* Iff */ {nullptr, kNoReader, nullptr, nullptr, 65535, kRgbRgba, kU8, false, LayoutRule::none},
};

}  // namespace

const FormatRow& format_row(ImageFormat format) {
  const auto i = static_cast<std::size_t>(format);
  return kRows[i < kImageFormatCount ? i : 0];
}

}  // namespace kestrova
