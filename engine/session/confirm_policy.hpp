#pragma once
// Which commands ask before they run: the question, what would be lost and
// whether undo brings it back. Deciding only; the dispatcher and the studio
// act on the answer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.hpp"

namespace kestrova {

struct Engine;

struct Confirmation {
  std::string question;
  std::string explanation;
  std::string button;
  // Set where undo cannot bring the work back; only then do scripted runs
  // need "confirm": true.
  bool ask = false;
};

// Never fails: parameters that are missing, of the wrong kind or that name
// nothing give no confirmation, and the handler reports them when it runs.
std::optional<Confirmation> confirm_policy(const Engine& engine, std::string_view id,
                                           const Json& params);

// "1 element", "0 elements", "3 elements".
std::string count_phrase(std::uint64_t n, std::string_view noun);
// "1 swatch", "2 swatches".
std::string swatch_count_phrase(std::uint64_t n);

// The overwrite confirmation for a path that exists.
Confirmation confirm_replace_file(std::string_view path_text, std::string_view action);

}  // namespace kestrova
