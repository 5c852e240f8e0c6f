#include "libs/audio/channel_buffers.hpp"

#include <algorithm>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include "base/saturate.hpp"

namespace kestrova {

std::expected<ChannelBuffers, AudioError> try_new_channel_buffers(std::uint64_t channels,
                                                                  std::uint64_t capacity) {
  try {
    ChannelBuffers out;
    out.reserve(channels);
    for (std::uint64_t c = 0; c < channels; ++c) {
      out.emplace_back();
      if (capacity > 0) out.back().reserve(capacity);
    }
    return out;
  } catch (const std::exception&) {
    return std::unexpected(audio_too_large("cannot allocate decoded audio"));
  }
}

std::expected<ChannelBuffers, AudioError> silent_channel_buffers(std::uint64_t channels,
                                                                 std::uint64_t frames) {
  const std::uint64_t samples = saturating_mul(channels, frames);
  if (samples > kMaxConcealSamples) {
    return std::unexpected(
        audio_too_large(std::to_string(samples) + " samples of concealment exceed the " +
                        std::to_string(kMaxConcealSamples) + "-sample decode limit"));
  }
  auto out = try_new_channel_buffers(channels, frames);
  if (!out) return out;
  try {
    for (auto& channel : *out)
      channel.assign(frames, 0.0f);
  } catch (const std::exception&) {
    return std::unexpected(audio_too_large("cannot allocate decoded audio"));
  }
  return out;
}

std::expected<void, AudioError> packet_change_error_text(ChannelBuffers& packet,
                                                         ChannelBuffers frame) {
  if (packet.empty()) {
    packet = std::move(frame);
    return {};
  }
  if (packet.size() != frame.size()) {
    return std::unexpected(audio_malformed("the frames of a packet change the channel count"));
  }
  try {
    for (std::size_t c = 0; c < frame.size(); ++c)
      packet[c].insert(packet[c].end(), frame[c].begin(), frame[c].end());
  } catch (const std::exception&) {
    return std::unexpected(audio_too_large("cannot allocate decoded audio"));
  }
  return {};
}

ChannelBuffers reorder_channels(ChannelBuffers channels,
                                std::optional<std::span<const std::uint8_t>> map) {
  if (!map || map->size() != channels.size()) return channels;
  ChannelBuffers out(channels.size());
  for (std::size_t i = 0; i < map->size(); ++i) {
    const std::size_t from = (*map)[i];
    if (from < channels.size()) out[i] = std::move(channels[from]);
  }
  return out;
}

std::uint64_t shortest_channel(const ChannelBuffers& channels) {
  if (channels.empty()) return 0;
  std::uint64_t n = std::numeric_limits<std::uint64_t>::max();
  for (const auto& channel : channels)
    n = std::min<std::uint64_t>(n, channel.size());
  return n;
}

}  // namespace kestrova
