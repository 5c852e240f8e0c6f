#pragma once
// Making, joining and reordering planar decoded audio without ending the
// program when memory runs out.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>

#include "libs/audio/audio_error.hpp"
#include "libs/audio/audio_types.hpp"

namespace kestrova {

// Concealment silence is capped so a damaged header cannot ask for more.
inline constexpr std::uint64_t kMaxConcealSamples = 1ull << 30;

// `channels` empty buffers, each with room for `capacity` samples.
std::expected<ChannelBuffers, AudioError> try_new_channel_buffers(std::uint64_t channels,
                                                                  std::uint64_t capacity);
// `channels` buffers of `frames` zeros.
std::expected<ChannelBuffers, AudioError> silent_channel_buffers(std::uint64_t channels,
                                                                 std::uint64_t frames);

// Appends one frame's channels to a packet's output; the first frame fixes
// the channel count.
std::expected<void, AudioError> packet_change_error_text(ChannelBuffers& packet,
                                                         ChannelBuffers frame);

// Output channel i is source channel map[i]; a map of the wrong length leaves
// the channels as they are.
ChannelBuffers reorder_channels(ChannelBuffers channels,
                                std::optional<std::span<const std::uint8_t>> map);

// The length of the shortest channel, 0 without channels.
std::uint64_t shortest_channel(const ChannelBuffers& channels);

}  // namespace kestrova
