#pragma once
// Pulling decoded audio from an opened track, one chunk per call: failed
// packets concealed, priming frames dropped, the stream cut at its declared
// length, and non-finite samples turned into 0.

#include <cstdint>
#include <expected>
#include <optional>

#include "libs/audio/opened_track.hpp"

namespace kestrova {

// Before the first good packet, this many failures end the decode.
inline constexpr std::uint64_t kMaxFailuresBeforeAudio = 1001;

// The next chunk, nothing at the end of the stream, or the error that ends
// it. `max_samples` bounds what concealment may allocate.
std::expected<std::optional<ChannelBuffers>, AudioError> read_next_chunk(
    OpenedTrack& track, std::uint64_t max_samples = ~std::uint64_t{0});

// Counts one failed packet; answers the error that ends the decode, if any.
std::optional<AudioError> log_packet_concealed(OpenedTrack& track, const AudioError& error);

}  // namespace kestrova
