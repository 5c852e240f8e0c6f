#include "cli/dispatch.hpp"

#include <string>
#include <string_view>
#include <utility>

#include "cli/subcommands.hpp"

namespace kestrova {
namespace {

template <SubcommandIndex I>
const auto& record(const Cli& cli) {
  return std::get<static_cast<std::size_t>(I)>(cli.command);
}

// What a subcommand still waits for in this build; empty for the ones that
// run.
std::string_view missing_part(SubcommandIndex index) {
  switch (index) {
    case SubcommandIndex::fla_dump:
      return "the legacy .fla container reader";
    case SubcommandIndex::render:
    case SubcommandIndex::render_seq:
      return "the renderer and the PNG export commands";
    case SubcommandIndex::gif:
      return "the GIF export command";
    case SubcommandIndex::apng:
      return "the animated PNG export command";
    case SubcommandIndex::webp:
      return "the animated WebP export command";
    case SubcommandIndex::export_:
    case SubcommandIndex::formats:
      return "the export commands and their format table";
    case SubcommandIndex::guide:
      return "the user guide";
    case SubcommandIndex::bench:
      return "the stress benchmark";
    case SubcommandIndex::serve:
      return "the serve loop";
    case SubcommandIndex::mcp:
      return "the MCP server";
    case SubcommandIndex::info:
    case SubcommandIndex::commands:
    case SubcommandIndex::run:
    case SubcommandIndex::exec:
    case SubcommandIndex::new_:
      break;
  }
  return {};
}

// Said plainly rather than pretending success.
CliError not_built(SubcommandIndex index) {
  std::string message(subcommand_name(index));
  message += " is not available in this build yet: it needs ";
  message += missing_part(index);
  return CliError::failed(std::move(message));
}

}  // namespace

std::expected<void, CliError> dispatch_command(Cli cli, TextSink& out, TextSink& err) {
  switch (cli.index()) {
    case SubcommandIndex::info:
      return run_info(record<SubcommandIndex::info>(cli), out, err);
    case SubcommandIndex::commands:
      return run_commands(out);
    case SubcommandIndex::run:
      return run_script(record<SubcommandIndex::run>(cli), out, err);
    case SubcommandIndex::exec:
      return run_exec(record<SubcommandIndex::exec>(cli), out, err);
    case SubcommandIndex::new_:
      return run_new(record<SubcommandIndex::new_>(cli), out);
    default:
      break;
  }
  return std::unexpected(not_built(cli.index()));
}

}  // namespace kestrova
