#!/usr/bin/env bash
# Installs what is missing, builds Tessarin in Release without its tests and
# benchmarks, makes the Debian package with CPack, and prints the package's
# path as the last line (everything else goes to standard error). Install the
# package with: sudo apt install ./build-pkg/tessarin_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh >&2
# Debian keeps the programs of section games in /usr/games (a plain
# cmake --install puts it in bin/).
cmake -S . -B build-pkg -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSARIN_BUILD_TESTS=OFF \
  -DTESSARIN_BUILD_BENCH=OFF -DCMAKE_INSTALL_BINDIR=games >&2
ninja -C build-pkg >&2
rm -f build-pkg/tessarin_*.deb
(cd build-pkg && cpack >&2)
realpath build-pkg/tessarin_*.deb
