# SPDX-License-Identifier: GPL-2.0-or-later
# The language level, the warnings and the program's sources, layer by layer: the one
# definition that the native build (CMakeLists.txt) and the web build
# (src/host/web/CMakeLists.txt) share. KROX_ROOT names the project's root folder.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
add_compile_options(-Wall -Wextra)
option(KROX_WERROR "Treat compiler warnings as errors" OFF)
if(KROX_WERROR)
  add_compile_options(-Werror)
endif()

# The emulated PC.
file(GLOB KROX_PLATFORM_SOURCES CONFIGURE_DEPENDS ${KROX_ROOT}/src/platform/*.cpp)
# The game: its own code on top of the platform services.
file(GLOB KROX_GAME_SOURCES CONFIGURE_DEPENDS
  ${KROX_ROOT}/src/game/*.cpp ${KROX_ROOT}/src/commands/*.cpp ${KROX_ROOT}/src/gui/*.cpp
  ${KROX_ROOT}/src/pictures/*.cpp ${KROX_ROOT}/src/sound/*.cpp)
# The picture of the visual page, for every host.
file(GLOB KROX_PAGE_SOURCES CONFIGURE_DEPENDS ${KROX_ROOT}/src/host/page/*.cpp)
# The option table that every host reads.
file(GLOB KROX_OPTIONS_SOURCES CONFIGURE_DEPENDS ${KROX_ROOT}/src/host/options/*.cpp)
# The hosts: the headless one, the SDL code the desktop and the web share, their own.
file(GLOB KROX_REPLAY_SOURCES CONFIGURE_DEPENDS ${KROX_ROOT}/src/host/replay/*.cpp)
file(GLOB KROX_HOST_FILE_SOURCES CONFIGURE_DEPENDS ${KROX_ROOT}/src/host/*.cpp)
file(GLOB KROX_HEADLESS_SOURCES CONFIGURE_DEPENDS ${KROX_ROOT}/src/host/headless/*.cpp)
file(GLOB KROX_SDL_SOURCES CONFIGURE_DEPENDS ${KROX_ROOT}/src/host/sdl/*.cpp)
file(GLOB KROX_DESKTOP_SOURCES CONFIGURE_DEPENDS ${KROX_ROOT}/src/host/desktop/*.cpp
  ${KROX_ROOT}/src/host/desktop/x11/*.cpp)
file(GLOB KROX_WEB_SOURCES CONFIGURE_DEPENDS ${KROX_ROOT}/src/host/web/*.cpp)
