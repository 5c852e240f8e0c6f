#pragma once
// The document file commands the command line needs: a new document in
// place of the session's, and saving the session's document to a file.

#include <cstdint>

#include "base/command_error.hpp"
#include "base/json.hpp"

namespace kestrova {

struct Engine;

inline constexpr std::uint32_t kMaxStageSide = 16384;
inline constexpr double kMinStageFps = 1;
inline constexpr double kMaxStageFps = 240;

// file.new: {width?, height?, fps?} (defaults 1280, 720, 24). Replaces the
// session with a fresh untitled, clean document; answers its description.
CommandResult cmd_file_new(Engine& engine, const Json& params);

// file.save: {path?, confirm?}. Writes to `path`, else to the session's file;
// on success that path becomes the session's file and the document is clean.
// Answers {"saved": path}.
CommandResult cmd_file_save(Engine& engine, const Json& params);

}  // namespace kestrova
