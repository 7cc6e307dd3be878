# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, built by scripts/package.sh (cpack -G DEB in the build folder). Its
# dependencies are the packages of the shared libraries the program links, as dpkg-shlibdeps
# finds them.
set(FLICKBROOK_MAINTAINER "Flickbrook maintainers <flickbrook@users.noreply.github.com>"
    CACHE STRING "The Debian package's maintainer")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME flickbrook)
set(CPACK_PACKAGE_VENDOR "Flickbrook")
set(CPACK_PACKAGE_CONTACT "${FLICKBROOK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "time-lapse movie maker for folders of JPEG photographs")
# Lines of the long description as Debian wraps them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Flickbrook turns the JPEG photographs of one folder into a time-lapse movie"
  "(AVI). The pictures are browsed under a large preview and left out one by"
  "one, by a range of picture numbers or by keeping every Nth picture; the frame"
  "rate, the direction and the video compressor are chosen before the movie is"
  "written.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY flickbrook)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${FLICKBROOK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/flickbrook/flickbrook")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
