# What `cmake --install` puts where: the programs (the game, the headless runner, the
# level tool and the picture tools where built), the shipped data files (from data/
# and, when built, from the build tree's data/), the desktop entry and its icons.
#
# An installed krox tells itself from one in the build tree by the data folder at
# KROX_DATA_FROM_BIN, relative to its own executable: present, it plays in the
# player's $XDG_DATA_HOME/krox, seeded from there; absent, in the current directory.
set(KROX_INSTALL_DATA ${CMAKE_INSTALL_DATADIR}/krox/data)
file(RELATIVE_PATH KROX_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${KROX_INSTALL_DATA})

install(TARGETS krox-headless RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(tool krox-levels krox-picture krox-portrait)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
if(TARGET krox)
  target_compile_definitions(krox PRIVATE KROX_DATA_FROM_BIN="${KROX_DATA_FROM_BIN}")
  install(TARGETS krox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

file(GLOB KROX_SHIPPED_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.*)
list(FILTER KROX_SHIPPED_FILES EXCLUDE REGEX "\\.desktop$")
# The folder itself marks an installed krox, even before any data file exists.
install(DIRECTORY DESTINATION ${KROX_INSTALL_DATA})
install(FILES ${KROX_SHIPPED_FILES} DESTINATION ${KROX_INSTALL_DATA})
# The generated data files, if the build made any.
install(DIRECTORY ${CMAKE_BINARY_DIR}/data/ DESTINATION ${KROX_INSTALL_DATA}
        OPTIONAL FILES_MATCHING PATTERN "*.*")

install(FILES ${CMAKE_SOURCE_DIR}/data/krox.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The icons krox-icon drew, one per size of the icon theme.
foreach(size IN LISTS KROX_ICON_SIZES)
  install(FILES ${KROX_ICON_DIR}/krox-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME krox.png)
endforeach()
