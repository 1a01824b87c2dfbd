# SPDX-License-Identifier: GPL-2.0-or-later
# The fonts the program carries: krox-fontgen turns the VGA console font and the
# Hershey fonts into C++ tables at build time; the program reads no font file.
set(KROX_CONSOLE_FONT /usr/share/consolefonts/Uni2-VGA8.psf.gz
    CACHE FILEPATH "8 x 8 console font with a Unicode table (console-setup-linux)")
set(KROX_HERSHEY_DIR /usr/share/hershey-fonts
    CACHE PATH "Folder of the Hershey .jhf fonts (hershey-fonts-data)")

file(GLOB KROX_FONTGEN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/fontgen/*.cpp)
add_executable(krox-fontgen ${KROX_FONTGEN_SOURCES})
target_include_directories(krox-fontgen PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(krox-fontgen PRIVATE ZLIB::ZLIB)

# Only fonts that exist become dependencies: a missing one then reaches the
# generator, which names it and the package that brings it.
set(KROX_FONT_INPUTS)
foreach(input ${KROX_CONSOLE_FONT} ${KROX_HERSHEY_DIR}/rowmant.jhf ${KROX_HERSHEY_DIR}/rowmans.jhf
        ${KROX_HERSHEY_DIR}/scripts.jhf)
  if(EXISTS ${input})
    list(APPEND KROX_FONT_INPUTS ${input})
  else()
    message(WARNING "Font source ${input} is missing; the build will stop at the font generator. "
                    "Install console-setup-linux and hershey-fonts-data (tools/setup-debian.sh).")
  endif()
endforeach()

set(KROX_GENERATED_FONT_SOURCES ${CMAKE_BINARY_DIR}/generated/FontData.cpp)
add_custom_command(
  OUTPUT ${KROX_GENERATED_FONT_SOURCES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND krox-fontgen ${KROX_GENERATED_FONT_SOURCES} ${KROX_CONSOLE_FONT} ${KROX_HERSHEY_DIR}
  DEPENDS krox-fontgen ${KROX_FONT_INPUTS} ${CMAKE_SOURCE_DIR}/src/platform/Fonts.h
  COMMENT "Generating the font tables"
  VERBATIM)

# A look at the glyphs: krox-fontpreview OUT.png draws sample texts in every font.
add_executable(krox-fontpreview EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tools/fontgen/preview/FontPreview.cpp)
target_link_libraries(krox-fontpreview PRIVATE krox_page PkgConfig::PNG)
