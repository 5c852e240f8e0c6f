#pragma once
// Opening a sound file's audio track: ID3v2 tags skipped, the container
// sniffed, and the native opener of that container run.

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

#include "libs/audio/opened_track.hpp"

namespace kestrova {

struct AudioReadOptions {
  std::optional<std::uint64_t> track;  // among the file's audio tracks, from 0
  std::uint64_t decode_limit = ~std::uint64_t{0};
};

// At most this many chained ID3v2 tags are stepped over.
inline constexpr int kMaxId3Tags = 16;

std::expected<OpenedTrack, AudioError> open_audio_track(const ByteSource& source,
                                                        std::optional<std::string_view> extension,
                                                        const AudioReadOptions& options);

// For containers that hold one track: any index but 0 is refused.
OpenOutcome require_single_track(std::optional<std::uint64_t> track, OpenOutcome result);

// The first byte after up to kMaxId3Tags chained ID3v2 tags.
std::uint64_t skip_id3v2_tags(const ByteSource& source);

// Drops up to `skip` frames from the front of every channel; nothing when no
// frame is left.
std::optional<ChannelBuffers> trim_decoded_head(std::uint64_t& skip, ChannelBuffers block);

}  // namespace kestrova
