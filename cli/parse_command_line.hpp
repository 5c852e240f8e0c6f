#pragma once
// From the argument list to a `Cli`: parse against a fresh command tree
// (blank environment fallbacks dropped), read the chosen subcommand's
// record, then complete and check run, exec and mcp.

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arg_parser.hpp"
#include "cli/args.hpp"

namespace kestrova {

// `args` are the arguments after the program's own name, as the system gave
// them. Help and version requests come back as errors too (is_request()).
std::expected<Cli, ParseError> parse_command_line(std::span<const std::string> args);

// Takes the matched subcommand out of `matches` and reads its record.
std::expected<Commands, ParseError> read_command(Matches& matches);

// A usage error carrying `message`, laid out with the usage of the named
// subcommand (the root's when there is none of that name).
ParseError subcommand_usage_error(std::string_view subcommand, std::string_view message);

struct DocumentInputs {
  std::optional<std::filesystem::path> file;
  std::vector<std::string> rest;
};

// Splits the positional values of run and exec: without --sample the first
// is the file. `names` are the values that follow the file ("SCRIPT", or
// "COMMAND" and "[PARAMS]"; a bracketed name is optional).
std::expected<DocumentInputs, ParseError> split_document_inputs(
    std::string_view subcommand, bool sample, std::span<const std::string> inputs,
    std::span<const std::string_view> names);

}  // namespace kestrova
