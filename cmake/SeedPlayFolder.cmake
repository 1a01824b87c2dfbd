# Copies the shipped data files into the play folder, never overwriting a file
# that playing has written (scores, configuration).
file(GLOB files ${SRC}/*.*)
foreach(f IN LISTS files)
  get_filename_component(name ${f} NAME)
  if(NOT EXISTS ${DST}/${name})
    file(COPY ${f} DESTINATION ${DST})
  endif()
endforeach()
