# SPDX-License-Identifier: GPL-2.0-or-later
# The picture tools and the start screen's pictures: krox-picture converts between
# PNG and .XRP; krox-scene renders the scene descriptions in data/src/pictures/ into
# the five pictures in the build's data/ folder at build time.
if(NOT EXISTS ${CMAKE_SOURCE_DIR}/tools/pictures)
  return()
endif()

file(GLOB KROX_PICTUREKIT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/pictures/*.cpp)
list(REMOVE_ITEM KROX_PICTUREKIT_SOURCES ${CMAKE_SOURCE_DIR}/tools/pictures/main.cpp)
add_library(krox_picturekit STATIC ${KROX_PICTUREKIT_SOURCES})
target_include_directories(krox_picturekit PUBLIC ${CMAKE_SOURCE_DIR}/tools/pictures)
target_link_libraries(krox_picturekit PUBLIC PkgConfig::PNG)

add_executable(krox-picture ${CMAKE_SOURCE_DIR}/tools/pictures/main.cpp)
target_link_libraries(krox-picture PRIVATE krox_picturekit)

# The renderer is optimised in every build type: it runs at build time, and a
# sanitizer build would otherwise take minutes per picture. It carries its own copy
# of the picture kit and the font tables, built the same way, so that it links
# without the sanitizer runtime.
file(GLOB KROX_SCENE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/pictures/scene/*.cpp)
add_executable(krox-scene ${KROX_SCENE_SOURCES} ${KROX_PICTUREKIT_SOURCES} ${KROX_GENERATED_FONT_SOURCES})
target_include_directories(krox-scene PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tools/pictures)
target_link_libraries(krox-scene PRIVATE PkgConfig::PNG Threads::Threads)
set_property(TARGET krox-scene PROPERTY COMPILE_OPTIONS -Wall -Wextra -O2 $<$<BOOL:${KROX_WERROR}>:-Werror>)
set_property(TARGET krox-scene PROPERTY LINK_OPTIONS "")

# The same renderer as a library, built like the rest, for the tests.
set(KROX_SCENEKIT_SOURCES ${KROX_SCENE_SOURCES})
list(REMOVE_ITEM KROX_SCENEKIT_SOURCES ${CMAKE_SOURCE_DIR}/tools/pictures/scene/main.cpp)
add_library(krox_scenekit STATIC ${KROX_SCENEKIT_SOURCES})
target_include_directories(krox_scenekit PUBLIC ${CMAKE_SOURCE_DIR}/tools/pictures/scene)
target_link_libraries(krox_scenekit PUBLIC krox_picturekit krox_platform)

file(GLOB KROX_SCENE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/src/pictures/*.txt)
set(KROX_PICTURE_FILES)
foreach(scene IN LISTS KROX_SCENE_FILES)
  get_filename_component(name ${scene} NAME_WE)
  string(TOUPPER ${name} name)
  set(picture ${CMAKE_BINARY_DIR}/data/${name}.XRP)
  # A scene may place its colours after another picture's palette ("arrange KAP.XRP")
  # or take that palette ("palette KAP.XRP").
  file(STRINGS ${scene} arranged REGEX "^(arrange|palette) [A-Za-z0-9_]+\\.XRP")
  list(TRANSFORM arranged REPLACE "^(arrange|palette) (.*)$" "${CMAKE_BINARY_DIR}/data/\\2")
  add_custom_command(
    OUTPUT ${picture}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/data
    COMMAND krox-scene ${scene} ${picture} --threads 2
    DEPENDS krox-scene ${scene} ${arranged}
    COMMENT "Rendering ${name}.XRP"
    VERBATIM)
  list(APPEND KROX_PICTURE_FILES ${picture})
endforeach()
if(KROX_PICTURE_FILES)
  add_custom_target(krox-pictures ALL DEPENDS ${KROX_PICTURE_FILES})
endif()
