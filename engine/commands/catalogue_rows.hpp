#pragma once
// The row form the catalogue files write their records in, and the turning
// of a row array into registry records. Only the catalogue files include it.

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

// The refusal functions return the result by value, so they need the full
// JSON type.
#include <nlohmann/json.hpp>

#include "engine/commands/catalogue.hpp"

namespace kestrova {

inline constexpr bool kChanges = true;
inline constexpr bool kKeeps = false;

struct CatalogueRow {
  std::string_view id;
  std::string_view label;
  std::string_view menu;
  std::string_view shortcut;  // empty: no default chord
  bool mutates = false;
  std::string_view params;
  CommandHandler handler = nullptr;  // none yet: the shared refusal answers
};

// A function per row, so that the refusal can name its own command while the
// record keeps a plain function pointer.
template <const auto& Rows, std::size_t I>
CommandResult pending_command(Engine&, const Json&) {
  return pending_command_answer(Rows[I].id);
}

// A plain function rather than an inline test, since a test on a bound
// function's address draws a warning that the address is never null.
constexpr CommandHandler bound_or(CommandHandler handler, CommandHandler fallback) {
  return handler ? handler : fallback;
}

template <const auto& Rows>
std::vector<CommandSpec> command_list() {
  return []<std::size_t... I>(std::index_sequence<I...>) {
    return std::vector<CommandSpec>{CommandSpec{
        Rows[I].id, Rows[I].label, Rows[I].menu, Rows[I].params,
        bound_or(Rows[I].handler, &pending_command<Rows, I>),
        Rows[I].shortcut.empty() ? std::nullopt : std::optional<std::string_view>(Rows[I].shortcut),
        Rows[I].mutates}...};
  }
  (std::make_index_sequence<std::size(Rows)>{});
}

template <const auto& Rows>
void note_pending(std::vector<std::string_view>& pending) {
  for (const CatalogueRow& row : Rows)
    if (!row.handler) pending.push_back(row.id);
}

}  // namespace kestrova
