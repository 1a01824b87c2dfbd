# SPDX-License-Identifier: GPL-2.0-or-later
# Run by cpack on its staging folder before it packs, as Debian's dh_strip does: the
# debug information of each program goes into a file of its own, named by the
# program's build id, under krox-debug/usr/lib/debug/.build-id/ beside the package
# (gdb finds it there with `set debug-file-directory .../krox-debug/usr/lib/debug`);
# the program is stripped, loses the .comment section (the compilers' version
# strings) and keeps a debug link to that file.
file(GLOB_RECURSE KROX_PACKED_PROGRAMS "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/games/*")
set(KROX_DEBUG_ROOT "${CPACK_PACKAGE_DIRECTORY}/krox-debug/usr/lib/debug")
file(REMOVE_RECURSE "${KROX_DEBUG_ROOT}")
foreach(program IN LISTS KROX_PACKED_PROGRAMS)
  execute_process(COMMAND readelf -n "${program}" OUTPUT_VARIABLE notes COMMAND_ERROR_IS_FATAL ANY)
  if(NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
    message(FATAL_ERROR "${program} has no build id")
  endif()
  set(debugFile "${KROX_DEBUG_ROOT}/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug")
  get_filename_component(debugDir "${debugFile}" DIRECTORY)
  file(MAKE_DIRECTORY "${debugDir}")
  execute_process(COMMAND objcopy --only-keep-debug --compress-debug-sections "${program}" "${debugFile}"
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND objcopy --strip-unneeded --remove-section=.comment --remove-section=.note
                          "--add-gnu-debuglink=${debugFile}" "${program}"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
