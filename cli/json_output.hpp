#pragma once
// The two forms subcommands print JSON in: a command's result as one compact
// line, listings and descriptions pretty with two spaces per level. Either
// ends with a line feed; members come in byte order of their names.

#include <expected>
#include <string>

#include "base/json.hpp"
#include "cli/cli_error.hpp"

namespace kestrova {

class TextSink;

// A text the JSON writer refuses (not UTF-8) is the Json error.
std::expected<std::string, CliError> compact_json_line(const Json& value);
std::expected<std::string, CliError> pretty_json_line(const Json& value);

// Writes the text; a failure of the stream is no failure of the subcommand.
void print_ignoring_failure(TextSink& out, const std::string& text);

}  // namespace kestrova
