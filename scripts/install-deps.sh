#!/usr/bin/env bash
# Installs the Debian packages Tessarin needs to build, run and test.
# Does nothing when everything is already there.
set -euo pipefail

packages=(
  # build
  g++ cmake ninja-build pkg-config
  # the tests' literal reference step: OpenMP comes with g++ (libgomp); libomp is
  # for clang's ThreadSanitizer build;
  # SIMDe gives the core its 128-bit words on processors other than x86-64
  libomp-dev libsimde-dev
  # pattern readers, window
  qt6-base-dev libgl-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # fuzzing and sanitizers with clang
  clang libclang-rt-14-dev
  # end-to-end: a real X server, clicks, screenshots
  xvfb xauth xdotool imagemagick x11-utils
  # the clipboard filled from the command line, to paste into the window, and
  # Xlib for the test's clipboard owner that never answers
  xclip libx11-dev
  # a real window manager, to close the window as a user does
  openbox wmctrl
  # the window on Wayland: Qt's plugin, and a headless compositor with its screenshooter
  qt6-wayland weston
  # the built-in tree group's text has CJK characters
  fonts-wqy-microhei
  # the icon's sizes, rendered from its SVG while building
  librsvg2-bin
  # the Debian package (dpkg-buildpackage; file tells its program's machine)
  dpkg-dev file
  # checks of the installed files and of the package
  desktop-file-utils appstream lintian man-db
)

"$(dirname "$0")/apt-install.sh" "${packages[@]}"
