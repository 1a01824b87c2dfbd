# What `cmake --install` puts where: the programs, the shipped data files (from
# data/ and, when built, from the build tree's data/), the desktop entry and its icon.
#
# An installed krox tells itself from one in the build tree by the data folder at
# KROX_DATA_FROM_BIN, relative to its own executable: present, it plays in the
# player's $XDG_DATA_HOME/krox, seeded from there; absent, in the current directory.
set(KROX_INSTALL_DATA ${CMAKE_INSTALL_DATADIR}/krox/data)
file(RELATIVE_PATH KROX_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${KROX_INSTALL_DATA})

install(TARGETS krox-headless RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET krox-picture)
  install(TARGETS krox-picture RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET krox)
  target_compile_definitions(krox PRIVATE KROX_DATA_FROM_BIN="${KROX_DATA_FROM_BIN}")
  install(TARGETS krox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The portrait tool, for modders.
install(TARGETS krox-portrait RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

file(GLOB KROX_SHIPPED_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.*)
list(FILTER KROX_SHIPPED_FILES EXCLUDE REGEX "\\.desktop$")
# The folder itself marks an installed krox, even before any data file exists.
install(DIRECTORY DESTINATION ${KROX_INSTALL_DATA})
install(FILES ${KROX_SHIPPED_FILES} DESTINATION ${KROX_INSTALL_DATA})
# The generated data files, if the build made any.
install(DIRECTORY ${CMAKE_BINARY_DIR}/data/ DESTINATION ${KROX_INSTALL_DATA}
        OPTIONAL FILES_MATCHING PATTERN "*.*")

install(FILES ${CMAKE_SOURCE_DIR}/data/krox.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/icons/krox.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
