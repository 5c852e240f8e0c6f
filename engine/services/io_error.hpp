#pragma once
// The error of every file operation of the engine: a category callers can
// switch on and the text a person reads. Errors of the disk keep the
// system's own number and text; the layer's own refusals carry fixed texts.

#include <cstdint>
#include <expected>
#include <string>

namespace kestrova {

class CommandError;

enum class IoErrorKind : std::uint8_t {
  NotFound = 0,
  PermissionDenied = 1,
  InvalidInput = 2,
  InvalidData = 3,
  OutOfMemory = 4,
  AlreadyExists = 5,
  Other = 6,
};

struct IoError {
  IoErrorKind kind = IoErrorKind::Other;
  std::string message;
  int os_error = 0;  // errno for errors of the disk; 0 for the layer's own

  friend bool operator==(const IoError&, const IoError&) = default;
};

template <class T>
using IoExpected = std::expected<T, IoError>;

IoError io_error(IoErrorKind kind, std::string message);
// The disk's error for `errno_value`, with the system's text.
IoError io_error_from_errno(int errno_value);

// The I/O CommandError carrying the error's text (shown after "I/O: ").
CommandError io_command_error(const IoError& error);

}  // namespace kestrova
