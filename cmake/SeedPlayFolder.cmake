# SPDX-License-Identifier: GPL-2.0-or-later
# Copies the shipped data files (from data/ and the built ones) into the play folder,
# never overwriting a file that playing has written (scores, configuration); the
# start screen's pictures and portrait files, which the game only reads, follow every
# rebuild. Only DOS names: the desktop entry stays out.
file(GLOB files ${SRC}/*.*)
list(FILTER files EXCLUDE REGEX "\\.desktop$")
foreach(f IN LISTS files)
  get_filename_component(name ${f} NAME)
  if(NOT EXISTS ${DST}/${name} OR name MATCHES "\\.(XRP|XRI)$")
    file(COPY ${f} DESTINATION ${DST})
  endif()
endforeach()
