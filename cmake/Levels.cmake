# SPDX-License-Identifier: GPL-2.0-or-later
# The level tool krox-levels, its library (used by the tests) and the shipped level
# set KROX.XRL, built at build time from the text sources in data/src/levels/.
if(NOT EXISTS ${CMAKE_SOURCE_DIR}/tools/levels)
  return()
endif()

file(GLOB KROX_LEVELKIT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/levels/*.cpp)
list(REMOVE_ITEM KROX_LEVELKIT_SOURCES ${CMAKE_SOURCE_DIR}/tools/levels/main.cpp)
add_library(krox_levelkit STATIC ${KROX_LEVELKIT_SOURCES})
target_include_directories(krox_levelkit PUBLIC ${CMAKE_SOURCE_DIR}/tools/levels)

add_executable(krox-levels ${CMAKE_SOURCE_DIR}/tools/levels/main.cpp)
target_link_libraries(krox-levels PRIVATE krox_levelkit)

# The sources are taken in the order of their names: level 1 is the first block of
# the first file.
file(GLOB KROX_LEVEL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/src/levels/*.txt)
list(SORT KROX_LEVEL_SOURCES)
set(KROX_LEVEL_FILE ${CMAKE_BINARY_DIR}/data/KROX.XRL)
if(KROX_LEVEL_SOURCES)
  add_custom_command(
    OUTPUT ${KROX_LEVEL_FILE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/data
    COMMAND krox-levels build ${KROX_LEVEL_SOURCES} -o ${KROX_LEVEL_FILE}
    DEPENDS krox-levels ${KROX_LEVEL_SOURCES}
    COMMENT "Building the level set KROX.XRL"
    VERBATIM)
  add_custom_target(krox-data ALL DEPENDS ${KROX_LEVEL_FILE})
endif()
