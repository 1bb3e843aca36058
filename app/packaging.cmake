# The Debian package of the program: `make package`, or `cpack -G DEB` in the build directory.
# What goes in is what `cmake --install` puts under /usr; the dependencies are those of the
# program's shared libraries, found by dpkg-shlibdeps.

set(CPACK_PACKAGE_NAME lorvante)
set(CPACK_PACKAGE_VENDOR "The Lorvante developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Lorvante developers <lorvante@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME lorvante)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Besides its libraries the program needs a Qt platform plugin to open its window at all; Qt's
# GUI library only recommends them. The window's texts are set in DejaVu Sans Condensed.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-dejavu-extra)
# Debian's control file has the summary as the first line of the description and the rest below
# it; CPack puts them together and indents the rest.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "gap-filling German exercise for the second school year")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "One window shows six German sentences, each with a gap and the two
answer words ist and sind. A click on a word puts it into the gap. OK counts
the right answers and gives a Russian school grade, and the review marks every
sentence with a green tick or a red cross.")

include(CPack)
