#include "engine/commands/helpers.hpp"

#include <algorithm>
#include <utility>

#include "base/utf8.hpp"
#include "doc/bitmap_decode.hpp"
#include "doc/motion.hpp"
#include "doc/motion_normal.hpp"
#include "doc/property_table.hpp"
#include "engine/session/edit_context.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kMaxItemNameChars = 128;

Bitmap bitmap_record(std::uint64_t id, std::string name, std::vector<std::uint8_t> png,
                     DecodedImage image) {
  Bitmap bitmap;
  bitmap.id = id;
  bitmap.name = std::move(name);
  bitmap.width = image.width;
  bitmap.height = image.height;
  bitmap.png = Bytes::make(std::move(png));
  bitmap.smoothing = true;
  // The pixels are in hand already; seeding the cache spares a decode on
  // the first draw.
  bitmap.decoded = DecodeOnceCell<DecodedImage>::holding(
      bitmap.png, Shared<DecodedImage>::make(std::move(image)));
  return bitmap;
}

}  // namespace

std::size_t keyframe_search_engine(std::span<const Shared<Keyframe>> keyframes,
                                   std::uint32_t frame) {
  const auto it =
      std::partition_point(keyframes.begin(), keyframes.end(),
                           [frame](const Shared<Keyframe>& k) { return k->start < frame; });
  return static_cast<std::size_t>(it - keyframes.begin());
}

Shared<ArmatureIn> armature_holding_element(Shared<ArmatureIn> armature, std::uint64_t element) {
  if (!armature) return {};
  const bool holds = std::ranges::any_of(armature->bones, [element](const Bone& bone) {
    return bone.parent == element || bone.child == element;
  });
  if (!holds) return {};
  return armature;
}

std::string property_suffix(std::optional<PropertyId> property) {
  if (!property) return {};
  return " of " + std::string(property_id_label(*property));
}

std::string import_item_name(std::optional<std::string_view> name) {
  if (!name) return "Imported";
  return std::string(utf8_truncate(utf8_repaired(*name), kMaxItemNameChars));
}

std::string frame_base_name(std::optional<std::string_view> text) {
  if (!text) return "frame";
  return utf8_repaired(*text);
}

std::string text_or_empty(std::optional<std::string_view> text) {
  if (!text) return {};
  return utf8_repaired(*text);
}

std::string table_name_from_text(std::optional<std::string_view> text) {
  if (!text) return {};
  std::string name = utf8_repaired(*text);
  std::ranges::replace(name, '/', '-');
  return std::string(utf8_truncate(name, kMaxItemNameChars));
}

bool motion_key_exists(const Motion* motion, PropertyId property, std::uint32_t frame) {
  if (!motion) return false;
  const Track* track = motion_track_for_property(*motion, property);
  if (!track) return false;
  const auto it = std::partition_point(track->keys.begin(), track->keys.end(),
                                       [frame](const PropertyKey& k) { return k.frame < frame; });
  return it != track->keys.end() && it->frame == frame;
}

std::expected<Bitmap, BitmapFileError> import_bitmap_bytes(std::uint64_t id, std::string name,
                                                           std::span<const std::uint8_t> bytes) {
  auto stored = normalize_bitmap_file(bytes);
  if (!stored) return std::unexpected(stored.error());
  // The store always holds a PNG, so its decoder names why it failed.
  std::expected<DecodedImage, ImageDecodeFailure> image = decode_png_image(*stored);
  if (!image) {
    return std::unexpected(image.error() == ImageDecodeFailure::wrong_size
                               ? BitmapFileError::wrong_size
                               : BitmapFileError::damaged);
  }
  return bitmap_record(id, std::move(name), std::move(*stored), std::move(*image));
}

std::optional<Bitmap> bitmap_from_pixels(std::uint64_t id, std::string name, std::uint32_t width,
                                         std::uint32_t height, std::vector<std::uint8_t> pixels) {
  const auto side_ok = [](std::uint32_t side) { return side >= 1 && side <= kMaxBitmapSide; };
  if (!side_ok(width) || !side_ok(height)) return std::nullopt;
  if (pixels.size() != std::size_t{width} * height * 4) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> png = encode_bitmap_file(width, height, pixels);
  if (!png) return std::nullopt;
  DecodedImage image{width, height, std::move(pixels)};
  return bitmap_record(id, std::move(name), std::move(*png), std::move(image));
}

bool layer_in_edited_timeline(std::optional<std::uint64_t> layer, const Engine& engine) {
  if (!layer) return false;
  const Timeline& timeline = *edited_timeline(engine).timeline;
  return std::any_of(timeline.layers.begin(), timeline.layers.end(),
                     [&](const Shared<Layer>& l) { return l->id == *layer; });
}

std::string quoted_or_display(std::optional<std::string_view> text, std::string_view alternative) {
  if (!text) return std::string(alternative);
  std::string out;
  out.reserve(text->size() + 2);
  out += '\'';
  out += *text;
  out += '\'';
  return out;
}

}  // namespace kestrova
