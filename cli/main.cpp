// kestrova-cli: the headless twin of the studio.

#include <csignal>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "cli/cli_run.hpp"
#include "cli/text_sink.hpp"

namespace {

int cli_main(int argc, char** argv) {
  // A closed stdout must surface as a failed write (ignored or reported by
  // the code that wrote), not kill the process with status 141. This is a
  // disposition, not an interrupt handler: Ctrl-C still ends the run.
  std::signal(SIGPIPE, SIG_IGN);
  kestrova::FdSink out(1);
  kestrova::FdSink err(2);
  try {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return kestrova::cli_run(args, out, err);
  } catch (const std::bad_alloc&) {
    err.write("error: out of memory\n");
  } catch (const std::exception& e) {
    err.write(std::string("error: ") + e.what() + "\n");
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  return cli_main(argc, argv);
}
