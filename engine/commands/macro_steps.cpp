#include "engine/commands/macro_steps.hpp"

#include <optional>

#include "engine/session/command_registry.hpp"

namespace kestrova {

std::string macro_step_label(std::string_view cmd, std::string_view label) {
  if (!label.empty()) return std::string(label);
  const std::optional<CommandSpec> spec = find_command(cmd);
  if (!spec) return std::string(cmd);
  constexpr std::string_view kEllipsis = "\u2026";
  std::string_view title = spec->label;
  while (title.ends_with(kEllipsis))
    title.remove_suffix(kEllipsis.size());
  return std::string(title);
}

}  // namespace kestrova
