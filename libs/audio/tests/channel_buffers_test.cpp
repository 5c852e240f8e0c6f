#include "libs/audio/channel_buffers.hpp"

#include <gtest/gtest.h>

#include <array>

namespace kestrova {
namespace {

TEST(ChannelBuffers, SilenceLimits) {
  struct Case {
    std::uint64_t channels;
    std::uint64_t frames;
    std::optional<std::string_view> error;
  };
  const Case cases[] = {
      {0, 1'000'000'000'000, std::nullopt},
      {2, (1ull << 29) + 1,
       "audio too large: 1073741826 samples of concealment exceed the 1073741824-sample decode "
       "limit"},
      {1ull << 40, 1ull << 40,
       "audio too large: 18446744073709551615 samples of concealment exceed the 1073741824-sample "
       "decode limit"},
  };
  for (const Case& c : cases) {
    auto out = silent_channel_buffers(c.channels, c.frames);
    if (c.error) {
      ASSERT_FALSE(out);
      EXPECT_EQ(out.error().text(), *c.error);
    } else {
      ASSERT_TRUE(out);
      EXPECT_EQ(out->size(), c.channels);
    }
  }
  auto three = silent_channel_buffers(2, 3);
  ASSERT_TRUE(three);
  EXPECT_EQ(*three, (ChannelBuffers{{0, 0, 0}, {0, 0, 0}}));
  auto six = try_new_channel_buffers(6, 0);
  ASSERT_TRUE(six);
  EXPECT_EQ(six->size(), 6u);
  for (const auto& c : *six)
    EXPECT_EQ(c.capacity(), 0u);
}

TEST(ChannelBuffers, ReorderAndJoin) {
  const ChannelBuffers in{{1}, {2}, {3}};
  const std::array<std::uint8_t, 3> swap{2, 0, 1};
  const std::array<std::uint8_t, 3> twice{0, 0, 7};
  const std::array<std::uint8_t, 2> short_map{1, 0};
  EXPECT_EQ(reorder_channels(in, swap), (ChannelBuffers{{3}, {1}, {2}}));
  EXPECT_EQ(reorder_channels(in, twice), (ChannelBuffers{{1}, {}, {}}));
  EXPECT_EQ(reorder_channels(in, short_map), in);
  EXPECT_EQ(reorder_channels(in, std::nullopt), in);

  ChannelBuffers packet;
  ASSERT_TRUE(packet_change_error_text(packet, {{1, 2}, {3, 4}}));
  ASSERT_TRUE(packet_change_error_text(packet, {{5}, {6}}));
  EXPECT_EQ(packet, (ChannelBuffers{{1, 2, 5}, {3, 4, 6}}));
  auto changed = packet_change_error_text(packet, {{7}});
  ASSERT_FALSE(changed);
  EXPECT_EQ(changed.error().text(),
            "malformed audio: the frames of a packet change the channel count");
}

}  // namespace
}  // namespace kestrova
