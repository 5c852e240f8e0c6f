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
#include "engine/services/access_policy.hpp"
#include "engine/session/command_context.hpp"
#include "engine/session/confirm_policy.hpp"

namespace kestrova {

// What a row says of its command besides texts and rules; combined with `|`.
enum class RowFlags : std::uint8_t {
  keeps = 0,
  changes = 1,          // runs as one undo step
  timeline = 2,         // changes the timeline: refused while a group is open
  ends_part_cut = 4,    // turns away from a pending "Select Parts" cut
  part_cut_on_add = 8,  // keeps a pending cut only when adding to the selection
};

constexpr RowFlags operator|(RowFlags a, RowFlags b) {
  return static_cast<RowFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool has_flag(RowFlags flags, RowFlags flag) {
  return (static_cast<std::uint8_t>(flags) & static_cast<std::uint8_t>(flag)) != 0;
}

inline constexpr RowFlags kChanges = RowFlags::changes;
inline constexpr RowFlags kKeeps = RowFlags::keeps;
inline constexpr RowFlags kTimeline = RowFlags::timeline;
inline constexpr RowFlags kEndsPartCut = RowFlags::ends_part_cut;
inline constexpr RowFlags kPartCutOnAdd = RowFlags::part_cut_on_add;

// The path parameters of the file commands, each list in the order checked.
inline constexpr PathParams kReadsAppimageWritesDataHome{
    {{"appimage", AccessMode::Read}, {"data_home", AccessMode::Write}}};
inline constexpr PathParams kReadsDataHomeReadsAppimage{
    {{"data_home", AccessMode::Read}, {"appimage", AccessMode::Read}}};
inline constexpr PathParams kReadsDir{{{"dir", AccessMode::Read}}};
inline constexpr PathParams kReadsFolder{{{"folder", AccessMode::Read}}};
inline constexpr PathParams kReadsPath{{{"path", AccessMode::Read}}};
inline constexpr PathParams kReadsPathReadsFolder{
    {{"path", AccessMode::Read}, {"folder", AccessMode::Read}}};
inline constexpr PathParams kReadsPathReadsPaths{
    {{"path", AccessMode::Read}, {"paths", AccessMode::Read}}};
inline constexpr PathParams kWritesDataHome{{{"data_home", AccessMode::Write}}};
inline constexpr PathParams kWritesDir{{{"dir", AccessMode::Write}}};
inline constexpr PathParams kWritesFolder{{{"folder", AccessMode::Write}}};
inline constexpr PathParams kWritesFolderReadsPath{
    {{"folder", AccessMode::Write}, {"path", AccessMode::Read}}};
inline constexpr PathParams kWritesPath{{{"path", AccessMode::Write}}};

// Everything a command is, in one place: its texts, how it runs, what it
// asks and which files it touches.
struct CatalogueRow {
  std::string_view id;
  std::string_view label;
  std::string_view menu;
  std::string_view shortcut;  // empty: no default chord
  RowFlags flags = kKeeps;
  std::string_view params;
  CommandHandler handler = nullptr;  // none yet: the shared refusal answers
  ConfirmRule confirm = nullptr;     // none: never asks
  PathParams paths{};
};

// A function per row, so that the refusal can name its own command while the
// record keeps a plain function pointer.
template <const auto& Rows, std::size_t I>
CommandOutcomeResult pending_command(CommandContext&) {
  return pending_command_answer(Rows[I].id);
}

constexpr PartCutRule part_cut_rule(RowFlags flags) {
  if (has_flag(flags, kEndsPartCut)) return PartCutRule::Ends;
  if (has_flag(flags, kPartCutOnAdd)) return PartCutRule::KeepsWhenAdding;
  return PartCutRule::Keeps;
}

// A plain function rather than an inline test, since a test on a bound
// function's address draws a warning that the address is never null.
constexpr CommandHandler bound_or(CommandHandler handler, CommandHandler fallback) {
  return handler ? handler : fallback;
}
constexpr bool is_bound(CommandHandler handler) {
  return handler != nullptr;
}

template <const auto& Rows, std::size_t I>
CommandSpec row_spec() {
  constexpr const CatalogueRow& row = Rows[I];
  CommandSpec spec;
  spec.id = row.id;
  spec.label = row.label;
  spec.menu = row.menu;
  spec.params = row.params;
  spec.handler = bound_or(row.handler, &pending_command<Rows, I>);
  if (!row.shortcut.empty()) spec.shortcut = row.shortcut;
  spec.mutates = has_flag(row.flags, kChanges);
  spec.timeline_edit = has_flag(row.flags, kTimeline);
  spec.available = is_bound(row.handler);
  spec.part_cut = part_cut_rule(row.flags);
  spec.confirm = row.confirm;
  spec.paths = row.paths;
  return spec;
}

template <const auto& Rows>
std::vector<CommandSpec> command_list() {
  return []<std::size_t... I>(std::index_sequence<I...>) {
    return std::vector<CommandSpec>{row_spec<Rows, I>()...};
  }
  (std::make_index_sequence<std::size(Rows)>{});
}

template <const auto& Rows>
void note_pending(std::vector<std::string_view>& pending) {
  for (const CatalogueRow& row : Rows)
    if (!row.handler) pending.push_back(row.id);
}

}  // namespace kestrova
