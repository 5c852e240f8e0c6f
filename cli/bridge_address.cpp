#include "cli/bridge_address.hpp"

#include "base/text_clean.hpp"

namespace kestrova {

std::expected<std::uint16_t, std::string> parse_control_port(std::string_view text) {
  const auto refuse = [&] {
    std::string reason = "'";
    reason += text;
    reason += "' is not a port: use a number from 1 to 65535, such as 9878";
    return std::unexpected(std::move(reason));
  };
  std::string_view digits = trim_unicode_space(text);
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  if (digits.empty()) return refuse();
  std::uint32_t port = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return refuse();
    port = port * 10 + static_cast<std::uint32_t>(c - '0');
    if (port > 65535) return refuse();
  }
  if (port == 0) return refuse();
  return static_cast<std::uint16_t>(port);
}

std::expected<BridgeAddress, std::string> parse_bridge_address(std::string_view text) {
  const std::string_view trimmed = trim_unicode_space(text);
  std::string_view port_text = trimmed;
  if (const std::size_t colon = trimmed.find(':'); colon != std::string_view::npos) {
    const std::string_view host = trimmed.substr(0, colon);
    if (host != "127.0.0.1" && host != "localhost") {
      std::string reason =
          "--bridge connects to this computer only: give a port, or 127.0.0.1:<port> (not ";
      reason += host;
      reason += ')';
      return std::unexpected(std::move(reason));
    }
    port_text = trimmed.substr(colon + 1);
  }
  const auto port = parse_control_port(port_text);
  if (!port) return std::unexpected(port.error());
  BridgeAddress address;
  address.port = *port;
  return address;
}

}  // namespace kestrova
