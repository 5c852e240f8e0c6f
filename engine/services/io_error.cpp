#include "engine/services/io_error.hpp"

#include <cerrno>
#include <system_error>
#include <utility>

#include "base/command_error.hpp"

namespace kestrova {

IoError io_error(IoErrorKind kind, std::string message) {
  return IoError{kind, std::move(message), 0};
}

IoError io_error_from_errno(int errno_value) {
  IoErrorKind kind = IoErrorKind::Other;
  switch (errno_value) {
    case ENOENT:
      kind = IoErrorKind::NotFound;
      break;
    case EACCES:
    case EPERM:
      kind = IoErrorKind::PermissionDenied;
      break;
    case EEXIST:
      kind = IoErrorKind::AlreadyExists;
      break;
    case ENOMEM:
      kind = IoErrorKind::OutOfMemory;
      break;
    case EINVAL:
      kind = IoErrorKind::InvalidInput;
      break;
    default:
      break;
  }
  return IoError{kind, std::generic_category().message(errno_value), errno_value};
}

CommandError io_command_error(const IoError& error) {
  return CommandError::io(error.message);
}

}  // namespace kestrova
