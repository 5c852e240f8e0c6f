#include "doc/media_cells.hpp"

#include "doc/document.hpp"

namespace kestrova {

namespace {

std::span<const std::uint8_t> bytes_of(const Bytes& bytes) {
  if (!bytes) return {};
  return {bytes->data(), bytes->size()};
}

}  // namespace

Shared<DecodedSound> build_decoded_sound(std::span<const std::uint8_t> bytes) {
  auto pcm = decode_sound_file(bytes);
  if (!pcm) return {};
  DecodedSound decoded;
  decoded.peaks = sound_waveform_peaks(*pcm);
  decoded.pcm = Shared<SoundPcm>::make(std::move(*pcm));
  return Shared<DecodedSound>::make(std::move(decoded));
}

Shared<DecodedImage> build_decoded_bitmap(std::span<const std::uint8_t> bytes) {
  auto image = decode_bitmap_bytes(bytes);
  if (!image) return {};
  return Shared<DecodedImage>::make(std::move(*image));
}

Shared<DecodedSound> sound_decoded_data(const Sound& sound) {
  return sound.decoded.get(sound.data, [&] { return build_decoded_sound(bytes_of(sound.data)); });
}

Shared<DecodedImage> bitmap_decoded_image(const Bitmap& bitmap) {
  return bitmap.decoded.get(bitmap.png, [&] { return build_decoded_bitmap(bytes_of(bitmap.png)); });
}

void sound_set_data(Sound& sound, Bytes data) {
  sound.data = std::move(data);
  sound.decoded.reset();
}

void bitmap_set_png(Bitmap& bitmap, Bytes png) {
  bitmap.png = std::move(png);
  bitmap.decoded.reset();
}

}  // namespace kestrova
