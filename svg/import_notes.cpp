#include "svg/import_notes.hpp"

namespace kestrova {

void add_import_note(ImportNotes& notes, std::string_view text) {
  if (auto it = notes.find(text); it != notes.end()) {
    ++it->second;
    return;
  }
  notes.emplace(std::string(text), 1);
}

std::string unknown_element_note(std::string_view name) {
  return "<" + std::string(name) + "> elements";
}

}  // namespace kestrova
