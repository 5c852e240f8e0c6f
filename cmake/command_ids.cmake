# The command ids of the catalogue rows, as the one list code may name
# commands by. Rows start a line with {"family.verb",
function(kestrova_catalogue_ids out_var)
  file(GLOB rows_files ${CMAKE_SOURCE_DIR}/engine/commands/catalogue_*.cpp)
  set(ids)
  foreach(file ${rows_files})
    file(READ ${file} text)
    string(REGEX MATCHALL "\n[ ]*{\"[a-z0-9_]+\\.[a-z0-9_]+\"," rows "${text}")
    foreach(row ${rows})
      string(REGEX REPLACE "^\n[ ]*{\"([^\"]+)\",$" "\\1" id "${row}")
      list(APPEND ids ${id})
    endforeach()
  endforeach()
  list(SORT ids)
  set(${out_var} ${ids} PARENT_SCOPE)
endfunction()

# command_ids.hpp: kestrova::cmd::family_verb for every id. A renamed or
# removed command breaks the build of every file that names it.
function(kestrova_write_command_ids header)
  kestrova_catalogue_ids(ids)
  file(GLOB rows_files ${CMAKE_SOURCE_DIR}/engine/commands/catalogue_*.cpp)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${rows_files})
  set(body "")
  set(names)
  foreach(id ${ids})
    string(REPLACE "." "_" name "${id}")
    if(name IN_LIST names)
      message(FATAL_ERROR "command ids ${id} and another give the same constant ${name}")
    endif()
    list(APPEND names ${name})
    string(APPEND body "inline constexpr std::string_view ${name} = \"${id}\";\n")
  endforeach()
  file(CONFIGURE OUTPUT ${header} CONTENT "#pragma once
// Generated from the catalogue rows (engine/commands/catalogue_*.cpp); do not edit.

#include <string_view>

namespace kestrova::cmd {

${body}
}  // namespace kestrova::cmd
" @ONLY)
endfunction()
