# SPDX-License-Identifier: GPL-2.0-or-later
# The portrait tool krox-portrait and the start screen's four portrait info files
# (KAP.XRI, DEX.XRI, FIS.XRI, LOM.XRI), built at build time from the text sources in
# data/src/portraits/ into the build's data/ folder.
add_executable(krox-portrait
  ${CMAKE_SOURCE_DIR}/tools/portrait/main.cpp
  ${CMAKE_SOURCE_DIR}/tools/portrait/PortraitText.cpp)
target_include_directories(krox-portrait PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tools/portrait)
target_link_libraries(krox-portrait PRIVATE krox_platform)

set(KROX_PORTRAIT_FILES)
foreach(name KAP DEX FIS LOM)
  set(source ${CMAKE_SOURCE_DIR}/data/src/portraits/${name}.txt)
  set(output ${CMAKE_BINARY_DIR}/data/${name}.XRI)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/data
    COMMAND krox-portrait ${source} ${output}
    DEPENDS krox-portrait ${source}
    COMMENT "Building the portrait info file ${name}.XRI"
    VERBATIM)
  list(APPEND KROX_PORTRAIT_FILES ${output})
endforeach()
add_custom_target(krox-portraits ALL DEPENDS ${KROX_PORTRAIT_FILES})
if(TARGET play-folder)
  add_dependencies(play-folder krox-portraits)
endif()
