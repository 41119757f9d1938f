#!/usr/bin/env bash
# Installs the Debian packages Tessarin needs to build, run and test.
# Does nothing when everything is already there.
set -euo pipefail

packages=(
  # build
  g++ cmake ninja-build pkg-config
  # core: OpenMP comes with g++ (libgomp); libomp is for clang's ThreadSanitizer build;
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
  # the clipboard filled from the command line, to paste into the window
  xclip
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

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
