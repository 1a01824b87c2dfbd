# SPDX-License-Identifier: GPL-2.0-or-later
# The icon, drawn at build time by krox-icon with the game's own drawing code: PNG
# files for the desktop (installed) and a header with the window icon for krox.
add_executable(krox-icon tools/icon/main.cpp)
target_link_libraries(krox-icon PRIVATE krox_headless)

set(KROX_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
# The sizes of the desktop's icon theme (installed), and those a web app manifest asks for.
set(KROX_ICON_SIZES 32 48 64 128)
set(KROX_WEB_ICON_SIZES 192 512)
set(KROX_ICON_FILES)
foreach(size IN LISTS KROX_ICON_SIZES KROX_WEB_ICON_SIZES)
  list(APPEND KROX_ICON_FILES ${KROX_ICON_DIR}/krox-${size}.png)
endforeach()
set(KROX_ICON_HEADER ${CMAKE_BINARY_DIR}/generated/host/desktop/KroxIcon.h)
add_custom_command(
  OUTPUT ${KROX_ICON_FILES} ${KROX_ICON_HEADER}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KROX_ICON_DIR} ${CMAKE_BINARY_DIR}/generated/host/desktop
  COMMAND krox-icon ${KROX_ICON_DIR} ${KROX_ICON_HEADER} ${KROX_ICON_SIZES} ${KROX_WEB_ICON_SIZES}
  DEPENDS krox-icon
  COMMENT "Drawing the icon")
add_custom_target(krox-icons ALL DEPENDS ${KROX_ICON_FILES} ${KROX_ICON_HEADER})
