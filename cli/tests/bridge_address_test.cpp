#include "cli/bridge_address.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kestrova {
namespace {

TEST(BridgeAddress, AcceptsAPortOnThisComputerOnly) {
  struct Case {
    std::string text;
    int port;  // 0: refused with `reason`
    std::string reason;
  };
  const std::string host_reason =
      "--bridge connects to this computer only: give a port, or 127.0.0.1:<port> (not ";
  const Case cases[] = {
      {"9878", 9878, ""},
      {"127.0.0.1:9878", 9878, ""},
      {"localhost:9878", 9878, ""},
      {" 9878 ", 9878, ""},
      {"\t127.0.0.1:+80\n", 80, ""},
      {"1", 1, ""},
      {"65535", 65535, ""},
      {"localhost", 0, "'localhost' is not a port: use a number from 1 to 65535, such as 9878"},
      {"0", 0, "'0' is not a port: use a number from 1 to 65535, such as 9878"},
      {"65536", 0, "'65536' is not a port: use a number from 1 to 65535, such as 9878"},
      {"+", 0, "'+' is not a port: use a number from 1 to 65535, such as 9878"},
      {"-1", 0, "'-1' is not a port: use a number from 1 to 65535, such as 9878"},
      {"127.0.0.1:", 0, "'' is not a port: use a number from 1 to 65535, such as 9878"},
      {"10.0.0.5:1", 0, host_reason + "10.0.0.5)"},
      {"LOCALHOST:1", 0, host_reason + "LOCALHOST)"},
      {"127.0.0.2:9878", 0, host_reason + "127.0.0.2)"},
      {":9878", 0, host_reason + ")"},
      // The host is what stands before the first colon.
      {"::1:9878", 0, host_reason + ")"},
      {"[::1]:9878", 0, host_reason + "[)"},
      {"127.0.0.1:1:2", 0, "'1:2' is not a port: use a number from 1 to 65535, such as 9878"},
      // The port text is quoted as it stood after the colon, untrimmed.
      {"127.0.0.1: 8x", 0, "' 8x' is not a port: use a number from 1 to 65535, such as 9878"},
  };
  for (const Case& c : cases) {
    const auto got = parse_bridge_address(c.text);
    if (c.port != 0) {
      ASSERT_TRUE(got.has_value()) << c.text << ": " << got.error();
      EXPECT_EQ(got->port, c.port) << c.text;
      EXPECT_EQ(got->host[0], 127);
      EXPECT_EQ(got->host[3], 1);
    } else {
      ASSERT_FALSE(got.has_value()) << c.text;
      EXPECT_EQ(got.error(), c.reason) << c.text;
    }
  }
}

}  // namespace
}  // namespace kestrova
