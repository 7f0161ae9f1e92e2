# At install time: the desktop entry starts the program by the path it is installed at,
# so a prefix that is not on PATH still starts from the menu. Set before inclusion:
# LA_ENTRY_TEMPLATE (with @LA_EXEC@), LA_ENTRY_BINDIR (bin or games), LA_ENTRY_WORK (a file to write).
set(exec "${CMAKE_INSTALL_PREFIX}/${LA_ENTRY_BINDIR}/letter-atlas")
# The desktop entry rules: a path with reserved characters is quoted, and inside the
# quotes " ` $ \ are escaped; % is doubled everywhere.
string(REPLACE "%" "%%" exec "${exec}")
if(exec MATCHES "[^A-Za-z0-9/._+%-]")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  foreach(c "\"" "`" "$")
    string(REPLACE "${c}" "\\${c}" exec "${exec}")
  endforeach()
  set(exec "\"${exec}\"")
endif()
# A desktop entry's string values are escaped once more as strings.
string(REPLACE "\\" "\\\\" exec "${exec}")
set(LA_EXEC "${exec}")
configure_file("${LA_ENTRY_TEMPLATE}" "${LA_ENTRY_WORK}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE RENAME letter-atlas.desktop
     FILES "${LA_ENTRY_WORK}")
