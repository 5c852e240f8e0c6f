#pragma once
// The command log: which commands made the pending undo step, so the step can
// be replayed as a saved command. Entries count towards the history's byte
// budget; a log that grows past its limits is given up on and marked.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "base/json.hpp"
#include "engine/session/engine.hpp"

namespace kestrova {

inline constexpr std::size_t kCommandLogMaxEntries = 4096;
inline constexpr std::uint64_t kCommandLogMaxBytes = 1'048'576;

// Copies the id and the parameters; `bytes` is the id's length plus the
// parameters' compact JSON length (measured without building the text).
CommandLogEntry command_log_entry(std::string_view name, const Json& params);

// The length of `value` written as compact JSON.
std::uint64_t compact_json_length(const Json& value);

// (dx, dy) of an `element.translate` entry whose parameters are exactly the
// numbers "dx" and "dy"; none for any other entry.
std::optional<std::pair<double, double>> translate_offset(const CommandLogEntry& entry);

// Appends an entry. Consecutive pure translations merge into one (a drag logs
// as one step). Past 4,096 entries or 1 MiB the log is emptied and marked
// overflowed, and every later entry is dropped until the log is reset.
void command_log_push(CommandLog& log, CommandLogEntry entry);

// Empty, byte total 0, overflowed mark cleared.
void command_log_reset(CommandLog& log);

}  // namespace kestrova
