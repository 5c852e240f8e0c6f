#include "cli/dispatch.hpp"

#include <string>
#include <string_view>

namespace kestrova {
namespace {

// What each subcommand still waits for in this build.
std::string_view missing_part(const Cli& cli) {
  switch (cli.index()) {
    case CommandIndex::info:
      return "the engine session and the document reader";
    case CommandIndex::fla_dump:
      return "the legacy .fla container reader";
    case CommandIndex::render:
    case CommandIndex::render_seq:
      return "the renderer and the PNG export commands";
    case CommandIndex::gif:
      return "the GIF export command";
    case CommandIndex::apng:
      return "the animated PNG export command";
    case CommandIndex::webp:
      return "the animated WebP export command";
    case CommandIndex::export_:
    case CommandIndex::formats:
      return "the export commands and their format table";
    case CommandIndex::commands:
      return "the engine's command table";
    case CommandIndex::run:
    case CommandIndex::exec:
      return "the engine session and its command runner";
    case CommandIndex::new_:
      return "the file.new and file.save commands";
    case CommandIndex::guide:
      return "the user guide";
    case CommandIndex::bench:
      return "the engine session and the stress benchmark";
    case CommandIndex::serve:
      return "the engine session and the serve loop";
    case CommandIndex::mcp:
      return "the MCP server";
  }
  return "the engine";
}

}  // namespace

std::expected<void, CliError> dispatch_command(Cli cli, TextSink&, TextSink&) {
  // No subcommand can run yet: say so plainly rather than pretend success.
  std::string message(subcommand_name(cli.index()));
  message += " is not available in this build yet: it needs ";
  message += missing_part(cli);
  return std::unexpected(CliError::failed(std::move(message)));
}

}  // namespace kestrova
