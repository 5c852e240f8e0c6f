#pragma once
// The address of `mcp --bridge`: a port on this computer. The bridge never
// connects anywhere but 127.0.0.1, and never looks a name up.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace kestrova {

struct BridgeAddress {
  // Always 127.0.0.1; kept as the four octets for the socket code.
  std::uint8_t host[4] = {127, 0, 0, 1};
  std::uint16_t port = 0;
};

// A control-server port: trimmed, an optional "+", decimal digits, 1 to 65535.
// The refusal quotes the text as given, before trimming.
std::expected<std::uint16_t, std::string> parse_control_port(std::string_view text);

// "PORT", "127.0.0.1:PORT" or "localhost:PORT", white space around it
// ignored; the host is what stands before the first colon.
std::expected<BridgeAddress, std::string> parse_bridge_address(std::string_view text);

}  // namespace kestrova
