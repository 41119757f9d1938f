# The Debian package: cpack in a build tree makes tessarin_<version>_<arch>.deb
# from exactly what the install rules install, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessarin)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# CPack names the machine's own architecture; a cross-built tree names the
# one its compiler targets (scripts/package.sh arm64).
if(CMAKE_CROSSCOMPILING)
  execute_process(COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
    OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
    COMMAND_ERROR_IS_FATAL ANY)
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TESSARIN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Conway's Game of Life on a 1024 x 1024 torus")
set(CPACK_PACKAGE_DESCRIPTION "\
Tessarin runs Conway's Game of Life on one world of 1024 x 1024 cells whose
edges wrap around, at thirty frames a second and as many generations per
frame as the processor allows.
.
Press Start to run it, pick a pattern in the tree and press Set to load it.
It comes with a library of well-known patterns (guns, methuselahs,
oscillators, puffers, spaceships, still lifes) and reads plaintext (.cells)
and Life 1.05 (.lif, .life) files, and RLE saved under those extensions.")
# Libraries from the binary itself; besides them, Qt's X11 platform plugin,
# which libqt6gui6 only recommends, and a font with the CJK characters of the
# tree's built-in group.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-wqy-microhei | fonts-noto-cjk")
# Without Qt's Wayland plugin a Wayland desktop runs the program through
# XWayland; with it, natively.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
