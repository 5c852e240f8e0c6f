#include "cli/cli_run.hpp"

#include <utility>

#include "base/control_escape.hpp"
#include "cli/cli_error.hpp"
#include "cli/dispatch.hpp"
#include "cli/parse_command_line.hpp"
#include "cli/studio_handoff.hpp"

namespace kestrova {
namespace {

// Write failures are ignored: the status is the outcome's, whatever the
// state of the streams. Errors quote what the person or a file gave, so
// control characters are shown escaped: a NUL could cut the line short, an
// escape sequence could drive the terminal. Line breaks of multi-line
// messages stay.
int report(const CliError& error, TextSink& err) {
  err.write("error: " + escape_control_chars(error.text(), "\n") + "\n");
  err.flush();
  return error.exit_status();
}

int report(const ParseError& error, TextSink& out, TextSink& err) {
  TextSink& sink = error.is_request() ? out : err;
  // The parser emits no colour or style codes, so its text is plain as is.
  sink.write(error.laid_out ? error.text : "error: " + error.text + "\n");
  sink.flush();
  return error.is_request() ? 0 : 2;
}

}  // namespace

int cli_run(std::span<const std::string> args, TextSink& out, TextSink& err) {
  return cli_run(args, out, err, own_program_folder());
}

int cli_run(std::span<const std::string> args, TextSink& out, TextSink& err,
            const std::optional<std::filesystem::path>& studio_folder) {
  if (const auto refused = refuse_launch_profile(args))
    return report(CliError::launch_profile_refused(*refused), err);
  if (wants_screenshot(args)) {
    auto status = forward_screenshot(args, studio_folder);
    if (!status) return report(status.error(), err);
    return *status;
  }
  auto cli = parse_command_line(args);
  if (!cli) return report(cli.error(), out, err);
  auto done = dispatch_command(std::move(*cli), out, err);
  if (!done) return report(done.error(), err);
  out.flush();
  return 0;
}

}  // namespace kestrova
