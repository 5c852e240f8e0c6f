#pragma once
// The document file commands the command line needs: a new document in
// place of the session's, and saving the session's document to a file.

#include <cstdint>

#include "base/command_error.hpp"

namespace kestrova {

struct CommandContext;
struct CommandOutcome;

inline constexpr std::uint32_t kMaxStageSide = 16384;
inline constexpr double kMinStageFps = 1;
inline constexpr double kMaxStageFps = 240;

// file.new: {width?, height?, fps?} (defaults 1280, 720, 24). Replaces the
// session with a fresh untitled, clean document; answers its description.
CommandExpected<CommandOutcome> cmd_file_new(CommandContext& run);

// file.save: {path?, confirm?}. Writes to `path`, else to the session's file;
// on success that path becomes the session's file and the document is clean.
// Answers {"saved": path}.
CommandExpected<CommandOutcome> cmd_file_save(CommandContext& run);

}  // namespace kestrova
