#pragma once
// The text form of paths ("M0 0L10 0.5C1 2 3 4 5 6Z"): absolute M, L, Q, C
// and Z commands with plain decimal numbers. The writer's output reads back
// bit-identical whenever every coordinate is finite; the reader also takes
// spacing, commas and signs the writer never writes and refuses everything
// else with a message naming the fault.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geom/path.hpp"

namespace kestrova {

// Most commands a path read from text may hold.
inline constexpr std::size_t kMaxPathTextCommands = 4'000'000;

std::string path_to_svg_data(const Path& path);
void path_append_svg_data(std::string& out, const Path& path);

// The path, or the message of the first fault; nothing partial survives.
std::expected<Path, std::string> path_from_svg_data(std::string_view text);

// The reader's emission step: turns the pending numbers into commands of the
// current command letter (0 before the first letter). Answers the message of
// a fault, or none.
std::optional<std::string> path_data_emit(char command, std::vector<float>& pending, bool continued,
                                          Path& path);

}  // namespace kestrova
