# SPDX-License-Identifier: GPL-2.0-or-later
# `cpack -G DEB` in the build folder packs what `cmake --install` installs into
# krox_VERSION_ARCH.deb under /usr, stripped, with the libraries it needs found by
# dpkg-shlibdeps; the programs' debug information (in a RelWithDebInfo build) goes into
# krox-debug/ beside it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME krox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "puzzle game: jump the figure across a slanted board")
# The long description; cpack puts the summary above it and indents it for the control file.
set(CPACK_PACKAGE_DESCRIPTION
"Krox is a faithful re-implementation of a DOS puzzle game. On a slanted
8 x 8 board the figure jumps one or two cells; the stone it leaves vanishes;
landing where no stone stands ends the game. It runs on an emulated PC with
EGA/VGA graphics, PC speaker and FM sound.

The package also holds krox-headless, which runs the game with virtual time
from a script (for tests and screenshots), and the tools that build its level,
picture and portrait files.")
set(KROX_PACKAGE_MAINTAINER "Krox developers <krox@example.org>" CACHE STRING
    "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT ${KROX_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KROX_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# PackPrograms.cmake strips the programs and keeps their debug information in files
# of their own beside the package.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/PackPrograms.cmake)
include(CPack)
