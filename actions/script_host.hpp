#pragma once
// Everything a frame script does to the movie, or reads from it, goes through
// the host: thirteen operations the timeline player implements. The
// interpreter calls them synchronously on the thread that runs the script,
// and never keeps the host past the run.

#include <expected>
#include <string>
#include <string_view>

#include "actions/compiled.hpp"
#include "actions/script_value.hpp"
#include "doc/script.hpp"

namespace kestrova {

// The answer of an operation that changes the movie.
struct HostStatus {
  enum class Kind : std::uint8_t {
    Done,    // it happened, or had nothing to do
    Halted,  // the frame's scripts are stopped; nothing happened
    Failed,  // refused, with a sentence in the player's words
  };
  Kind kind = Kind::Done;
  std::string message;

  static HostStatus done() { return {}; }
  static HostStatus halted() { return {Kind::Halted, {}}; }
  static HostStatus failed(std::string m) { return {Kind::Failed, std::move(m)}; }
};

// A value read from the movie, or the sentence refusing the read.
using HostRead = std::expected<ScriptValue, std::string>;

// The operations in their fixed order.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;

  // Applies a timeline method to the instance `base` and the request's
  // target path name.
  virtual HostStatus host_run_action(TargetBase base, const Action& request) = 0;
  virtual HostRead host_get_property(const Target& at, Property p) = 0;
  // `p` is 0-6 and `value` always finite; the host clamps it to its range.
  virtual HostStatus host_set_property(const Target& at, Property p, double value) = 0;
  virtual HostStatus host_set_text(const Target& at, std::string text) = 0;
  // `p` is html_text, max_chars or restrict.
  virtual HostStatus host_set_text_value(const Target& at, Property p,
                                         const ScriptValue& value) = 0;
  // Never fails and never halts.
  virtual void host_trace(std::string line) = 0;
  // A declared variable never stored reads as its type's default.
  virtual HostRead host_read_variable(std::string_view name) = 0;
  // Stores the value coerced to the variable's declared type.
  virtual std::expected<void, std::string> host_set_variable(std::string_view name,
                                                             const ScriptValue& value) = 0;
  // None when the running timeline has no such function.
  virtual SharedFunction host_find_function(std::string_view name) = 0;
  virtual HostStatus host_listen(const Target& at, EventKind ev, const SharedFunction& function,
                                 bool add) = 0;
  // The next number of the player's seeded generator, in [0, 1).
  virtual double host_random() = 0;
  virtual std::expected<bool, std::string> host_same_instance(const Target& a, const Target& b) = 0;
  virtual std::expected<double, std::string> host_key_code() = 0;
};

}  // namespace kestrova
