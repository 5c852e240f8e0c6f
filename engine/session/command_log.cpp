#include "engine/session/command_log.hpp"

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "base/saturate.hpp"
#include "engine/command_ids.hpp"

namespace kestrova {
namespace {

// Counts what the serializer writes, so measuring a parameter of 100k points
// builds no text.
struct CountingOutput : nlohmann::detail::output_adapter_protocol<char> {
  std::uint64_t count = 0;
  void write_character(char) override { ++count; }
  void write_characters(const char*, std::size_t length) override { count += length; }
};

std::optional<double> json_number(const Json& value) {
  if (value.is_number_unsigned()) return static_cast<double>(value.get<std::uint64_t>());
  if (value.is_number_integer()) return static_cast<double>(value.get<std::int64_t>());
  if (value.is_number_float()) return value.get<double>();
  return std::nullopt;
}

constexpr std::string_view kTranslate = cmd::element_translate;

}  // namespace

std::uint64_t compact_json_length(const Json& value) {
  auto counter = std::make_shared<CountingOutput>();
  // Invalid UTF-8 in a string is measured as its replacement, never thrown.
  nlohmann::detail::serializer<Json> writer(counter, ' ',
                                            nlohmann::detail::error_handler_t::replace);
  writer.dump(value, false, false, 0);
  return counter->count;
}

CommandLogEntry command_log_entry(std::string_view name, const Json& params) {
  CommandLogEntry entry;
  entry.name = std::string(name);
  entry.params = std::make_shared<const Json>(params);
  entry.bytes = saturating_add<std::uint64_t>(name.size(), compact_json_length(params));
  return entry;
}

std::optional<std::pair<double, double>> translate_offset(const CommandLogEntry& entry) {
  if (entry.name != kTranslate || !entry.params) return std::nullopt;
  const Json& params = *entry.params;
  if (!params.is_object() || params.size() != 2) return std::nullopt;
  const auto dx = params.find("dx");
  const auto dy = params.find("dy");
  if (dx == params.end() || dy == params.end()) return std::nullopt;
  const std::optional<double> x = json_number(*dx);
  const std::optional<double> y = json_number(*dy);
  if (!x || !y) return std::nullopt;
  return std::pair{*x, *y};
}

void command_log_push(CommandLog& log, CommandLogEntry entry) {
  if (log.overflowed) return;
  if (!log.entries.empty()) {
    const auto last = translate_offset(log.entries.back());
    const auto next = last ? translate_offset(entry) : std::nullopt;
    if (last && next) {
      const double dx = last->first + next->first;
      const double dy = last->second + next->second;
      if (std::isfinite(dx) && std::isfinite(dy)) {
        // The byte total stays as it was: a merge only ever shortens the log.
        log.entries.back() = command_log_entry(kTranslate, Json{{"dx", dx}, {"dy", dy}});
        return;
      }
    }
  }
  const bool was_full = log.entries.size() >= kCommandLogMaxEntries;
  log.bytes = saturating_add(log.bytes, entry.bytes);
  log.entries.push_back(std::move(entry));
  if (was_full || log.bytes > kCommandLogMaxBytes) {
    log.entries.clear();
    log.entries.shrink_to_fit();
    log.bytes = 0;
    log.overflowed = true;
  }
}

void command_log_reset(CommandLog& log) {
  log.entries.clear();
  log.bytes = 0;
  log.overflowed = false;
}

}  // namespace kestrova
