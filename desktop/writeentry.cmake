# Runs at install time: writes the launcher entry with Exec naming the installed program.
set(TOVIK_EXEC "${CMAKE_INSTALL_PREFIX}/bin/tovik")
# A path with characters the entry format reserves goes in double quotes, with the
# four characters that stay special inside them escaped.
if(TOVIK_EXEC MATCHES "[] \t\n\"'\\\\<>~|&;$*?#()`[]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" TOVIK_EXEC "${TOVIK_EXEC}")
  set(TOVIK_EXEC "\"${TOVIK_EXEC}\"")
endif()
configure_file("${TOVIK_ENTRY_IN}" "${TOVIK_ENTRY_OUT}" @ONLY)
