# SPDX-License-Identifier: GPL-2.0-or-later
# What `cmake --install` puts where, laid out as Debian lays out games: the game, the
# headless runner, the level tool and the picture tools in games/,
# the shipped data files (from data/ and, when built, from the build tree's data/) in
# share/games/krox, the man pages, the desktop entry, the AppStream metainfo, the
# icons and the copyright file. cmake/Package.cmake packs the same files into a .deb.
#
# An installed krox tells itself from one in the build tree by the data folder at
# KROX_DATA_FROM_BIN, relative to its own executable: present, it plays in the
# player's $XDG_DATA_HOME/krox, seeded from there; absent, in the current directory.
set(KROX_INSTALL_GAMESDIR games CACHE STRING "Where the game's programs go, relative to the prefix")
set(KROX_INSTALL_DATA share/games/krox CACHE STRING "Where the shipped data files go, relative to the prefix")
file(RELATIVE_PATH KROX_DATA_FROM_BIN ${CMAKE_INSTALL_PREFIX}/${KROX_INSTALL_GAMESDIR}
     ${CMAKE_INSTALL_PREFIX}/${KROX_INSTALL_DATA})

# The modders' tools stand beside the game: they make and read only its files, and a
# games package keeps its programs in games/.
foreach(program krox krox-headless krox-levels krox-picture krox-portrait)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${KROX_INSTALL_GAMESDIR})
  endif()
endforeach()
if(TARGET krox)
  target_compile_definitions(krox PRIVATE KROX_DATA_FROM_BIN="${KROX_DATA_FROM_BIN}")
endif()

file(GLOB KROX_SHIPPED_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.*)
list(FILTER KROX_SHIPPED_FILES EXCLUDE REGEX "\\.desktop$")
# The folder itself marks an installed krox, even before any data file exists.
install(DIRECTORY DESTINATION ${KROX_INSTALL_DATA})
install(FILES ${KROX_SHIPPED_FILES} DESTINATION ${KROX_INSTALL_DATA})
# The generated data files, if the build made any.
install(DIRECTORY ${CMAKE_BINARY_DIR}/data/ DESTINATION ${KROX_INSTALL_DATA}
        OPTIONAL FILES_MATCHING PATTERN "*.*")

# The browser's pages with the level editor (krox-levels edit names them), when a web
# build's site is given: -DKROX_WEB_SITE=build-web/site (tools/web.sh builds it).
set(KROX_WEB_SITE "" CACHE PATH "A built web site (build-web/site) to install as share/games/krox/web")
if(KROX_WEB_SITE)
  if(NOT EXISTS ${KROX_WEB_SITE}/editor.html)
    message(FATAL_ERROR "KROX_WEB_SITE: ${KROX_WEB_SITE}/editor.html is missing (tools/web.sh --build-only)")
  endif()
  install(DIRECTORY ${KROX_WEB_SITE}/ DESTINATION ${KROX_INSTALL_DATA}/web)
endif()

# The man pages, their option sections written from the option table, gzipped as
# Debian keeps them: section 6 for the games, 1 for the tools.
set(KROX_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(KROX_MAN_FILES)
foreach(page krox.6 krox-headless.6 krox-levels.6 krox-picture.1 krox-portrait.1)
  set(source ${CMAKE_SOURCE_DIR}/dist/man/${page})
  add_custom_command(
    OUTPUT ${KROX_MAN_DIR}/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KROX_MAN_DIR}
    COMMAND krox-options --fill ${source} ${KROX_MAN_DIR}/${page}
    COMMAND gzip -9n -f ${KROX_MAN_DIR}/${page}
    DEPENDS ${source} krox-options
    VERBATIM)
  list(APPEND KROX_MAN_FILES ${KROX_MAN_DIR}/${page}.gz)
  string(REGEX REPLACE ".*\\." "" section ${page})
  install(FILES ${KROX_MAN_DIR}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(krox-man ALL DEPENDS ${KROX_MAN_FILES})

install(FILES ${CMAKE_SOURCE_DIR}/data/krox.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/org.krox.Krox.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/dist/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The changelog, gzipped as Debian keeps it.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/dist/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/dist/changelog
  VERBATIM)
add_custom_target(krox-changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# What lintian may say of the package that is meant so (each with its reason).
install(FILES ${CMAKE_SOURCE_DIR}/dist/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME krox)
# The icons krox-icon drew, one per size of the icon theme.
foreach(size IN LISTS KROX_ICON_SIZES)
  install(FILES ${KROX_ICON_DIR}/krox-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME krox.png)
endforeach()

include(cmake/Package.cmake)
