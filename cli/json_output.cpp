#include "cli/json_output.hpp"

#include <nlohmann/json.hpp>

#include "cli/text_sink.hpp"

namespace kestrova {
namespace {

std::expected<std::string, CliError> json_line(const Json& value, int indent) {
  try {
    std::string text = value.dump(indent);
    text += '\n';
    return text;
  } catch (const nlohmann::json::exception& e) {
    return std::unexpected(CliError::json(e.what()));
  }
}

}  // namespace

std::expected<std::string, CliError> compact_json_line(const Json& value) {
  return json_line(value, -1);
}

std::expected<std::string, CliError> pretty_json_line(const Json& value) {
  return json_line(value, 2);
}

void print_ignoring_failure(TextSink& out, const std::string& text) {
  if (out.write(text)) out.flush();
}

}  // namespace kestrova
