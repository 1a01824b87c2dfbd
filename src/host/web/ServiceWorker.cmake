# Writes sw.js from TEMPLATE into DIR: the list FILES (names in DIR) to cache, and
# as the cache's version the digest of those files' contents.
#   cmake -DDIR=... -DFILES="a|b" -DTEMPLATE=sw.js.in -P ServiceWorker.cmake
string(REPLACE "|" ";" FILES "${FILES}")
set(digests "")
set(quoted "")
foreach(file IN LISTS FILES)
  if(NOT EXISTS ${DIR}/${file})
    message(FATAL_ERROR "the service worker caches ${file}, which is not in ${DIR}")
  endif()
  file(SHA256 ${DIR}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
  list(APPEND quoted "'${file}'")
endforeach()
string(SHA256 all "${digests}")
string(SUBSTRING "${all}" 0 16 KROX_BUILD_VERSION)
list(JOIN quoted ", " KROX_CACHED_FILES)
configure_file(${TEMPLATE} ${DIR}/sw.js @ONLY)
