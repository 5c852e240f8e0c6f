#pragma once
// The one error of command handlers, parameter readers and the dispatcher.
// Runners show a failed command by `command_error_text`; callers that must
// tell a confirmation question from a failure look at `kind()`.

#include <cstdint>
#include <expected>
#include <string>
#include <system_error>
#include <utility>

#include "base/json.hpp"

namespace kestrova {

class CommandError {
 public:
  // The order is part of the contract: callers switch on it.
  enum class Kind : std::uint8_t {
    UnknownCommand = 0,  // payload: the command id
    BadParam = 1,        // payload: the whole "param '..' must be .." sentence
    Failed = 2,          // payload: the handler's refusal sentence
    Format = 3,          // payload: what is wrong with the file
    Io = 4,              // payload: the system's description of the error
    Render = 5,          // payload: the renderer's description of the error
    NeedsConfirm = 6,    // payload: the confirmation question
    Cancelled = 7,       // no payload
  };

  static CommandError unknown_command(std::string id);
  static CommandError bad_param(std::string message);
  static CommandError failed(std::string message);
  static CommandError format(std::string detail);
  static CommandError io(std::error_code code);
  // For I/O failures that come already described (a filesystem error's text).
  static CommandError io(std::string description);
  // The renderer lives above the engine, so its error arrives as its own
  // description (what `render_error_text` writes for it).
  static CommandError render(std::string description);
  static CommandError needs_confirm(std::string question);
  static CommandError cancelled();

  Kind kind() const { return kind_; }
  // The text payload; empty for `Cancelled`.
  const std::string& payload() const { return payload_; }
  // The system error behind an `Io` error built from a code; empty otherwise.
  std::error_code io_code() const { return code_; }

  friend bool operator==(const CommandError&, const CommandError&) = default;

 private:
  CommandError(Kind kind, std::string payload, std::error_code code = {})
      : kind_(kind), payload_(std::move(payload)), code_(code) {}

  Kind kind_;
  std::string payload_;
  std::error_code code_;
};

// The text a runner shows; no full stop, prefix or command id of its own.
std::string command_error_text(const CommandError& error);

// What a reader or check answers: a value or the error that ends the command.
template <class T>
using CommandExpected = std::expected<T, CommandError>;

// What a command handler answers.
using CommandResult = CommandExpected<Json>;

}  // namespace kestrova
