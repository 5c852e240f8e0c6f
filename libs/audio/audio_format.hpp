#pragma once
// Naming a sound file's container from its first bytes, or from its
// extension when the content says nothing.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "libs/audio/audio_types.hpp"

namespace kestrova {

// `nested` is set only when the sniffer looks behind an ID3v2 tag.
AudioFormat sniff_audio_format(std::span<const std::uint8_t> head, bool nested = false);

// Content first; the extension (leading full stops and ASCII case ignored)
// only when the content is not recognised.
AudioFormat audio_format_from_path(std::span<const std::uint8_t> head,
                                   std::optional<std::string_view> extension);

// An ID3v2 tag's whole length from its 10-byte header, footer included.
std::uint64_t id3v2_tag_length(std::span<const std::uint8_t> header);

}  // namespace kestrova
