#include "base/command_error.hpp"

#include <utility>

namespace kestrova {

CommandError CommandError::unknown_command(std::string id) {
  return CommandError(Kind::UnknownCommand, std::move(id));
}

CommandError CommandError::bad_param(std::string message) {
  return CommandError(Kind::BadParam, std::move(message));
}

CommandError CommandError::failed(std::string message) {
  return CommandError(Kind::Failed, std::move(message));
}

CommandError CommandError::format(std::string detail) {
  return CommandError(Kind::Format, std::move(detail));
}

CommandError CommandError::io(std::error_code code) {
  return CommandError(Kind::Io, code.message(), code);
}

CommandError CommandError::io(std::string description) {
  return CommandError(Kind::Io, std::move(description));
}

CommandError CommandError::render(std::string description) {
  return CommandError(Kind::Render, std::move(description));
}

CommandError CommandError::needs_confirm(std::string question) {
  return CommandError(Kind::NeedsConfirm, std::move(question));
}

CommandError CommandError::cancelled() {
  return CommandError(Kind::Cancelled, {});
}

std::string command_error_text(const CommandError& error) {
  switch (error.kind()) {
    case CommandError::Kind::UnknownCommand:
      return "unknown command '" + error.payload() + "'";
    case CommandError::Kind::Format:
      return "file format: " + error.payload();
    case CommandError::Kind::Io:
      return "I/O: " + error.payload();
    case CommandError::Kind::Render:
      return "render: " + error.payload();
    case CommandError::Kind::Cancelled:
      return "cancelled";
    case CommandError::Kind::BadParam:
    case CommandError::Kind::Failed:
    case CommandError::Kind::NeedsConfirm:
      break;
  }
  return error.payload();
}

}  // namespace kestrova
