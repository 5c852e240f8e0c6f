#include "cli/text_sink.hpp"

#include <unistd.h>

#include <cerrno>

namespace kestrova {

bool FdSink::write(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd_, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace kestrova
