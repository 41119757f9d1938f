#!/usr/bin/env bash
# Installs what is missing, builds Tessarin in Release without its tests and
# benchmarks, makes the Debian package with CPack, and prints the package's
# path as the last line (everything else goes to standard error).
#   scripts/package.sh          the machine's own architecture, in build-pkg/
#   scripts/package.sh arm64    for arm64, in build-pkg-arm64/ (cross-built on
#                               x86-64, see scripts/install-arm64-deps.sh)
# Install the package with: sudo apt install ./build-pkg/tessarin_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."

native=$(dpkg --print-architecture)
arch=${1:-$native}
build=build-pkg
cross=()
scripts/install-deps.sh >&2
if [ "$arch" != "$native" ]; then
  case "$native/$arch" in
    amd64/arm64) cross=(--toolchain cmake/aarch64-linux-gnu.cmake) ;;
    *) echo "package.sh: cannot build for $arch on $native" >&2; exit 2 ;;
  esac
  scripts/install-arm64-deps.sh >&2
  build=build-pkg-$arch
  # dpkg-shlibdeps, run by CPack, reads the package's libraries for this one.
  export DEB_HOST_ARCH=$arch
fi
# Debian keeps the programs of section games in /usr/games (a plain
# cmake --install puts it in bin/).
cmake -S . -B "$build" -G Ninja "${cross[@]}" -DCMAKE_BUILD_TYPE=Release -DTESSARIN_BUILD_TESTS=OFF \
  -DTESSARIN_BUILD_BENCH=OFF -DCMAKE_INSTALL_BINDIR=games >&2
ninja -C "$build" >&2
rm -f "$build"/tessarin_*.deb
(cd "$build" && cpack >&2)
realpath "$build"/tessarin_*.deb
