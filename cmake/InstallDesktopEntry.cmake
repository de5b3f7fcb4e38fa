# Run by `cmake --install` (and CPack): writes the menu entry with the game's installed path,
# which only the install knows (its --prefix, CPack's /usr). Set before this runs:
# ZINDLE_DESKTOP_TEMPLATE (the entry with @ZINDLE_DESKTOP_EXEC@), ZINDLE_DESKTOP_PROGRAM (the
# game, relative to the prefix) and ZINDLE_DESKTOP_FILE (the entry, relative to the prefix).
set(exec "${CMAKE_INSTALL_PREFIX}/${ZINDLE_DESKTOP_PROGRAM}")
if(exec MATCHES "[ \"'\\\\%]")
  message(FATAL_ERROR "the menu entry cannot start ${exec}: it would need quoting")
endif()
set(entry_file "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${ZINDLE_DESKTOP_FILE}")
message(STATUS "Installing: ${entry_file} (Exec=${exec})")
file(READ "${ZINDLE_DESKTOP_TEMPLATE}" entry)
string(REPLACE "@ZINDLE_DESKTOP_EXEC@" "${exec}" entry "${entry}")
file(WRITE "${entry_file}" "${entry}")
