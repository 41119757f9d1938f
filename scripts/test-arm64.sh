#!/usr/bin/env bash
# The arm64 build, on an x86-64 Debian machine: installs the cross compiler,
# qemu-user-static and the arm64 libraries (scripts/install-arm64-deps.sh,
# which adds arm64 to dpkg's architectures), cross-builds the whole program
# with cmake/aarch64-linux-gnu.cmake, runs the core, pattern and window tests
# under emulation (the window on Qt's offscreen platform), then makes the
# arm64 package and checks it as the amd64 one is checked (lintian, hardening).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/install-arm64-deps.sh

echo "== arm64: cross-build, and the unit tests under qemu-user-static"
start=$(date +%s)
cmake -S . -B build-arm64 -G Ninja --toolchain cmake/aarch64-linux-gnu.cmake -DCMAKE_BUILD_TYPE=Release \
  -DTESSARIN_BUILD_BENCH=OFF >/dev/null
ninja -C build-arm64 -j "$jobs"
built=$(date +%s)
ctest --test-dir build-arm64 -L unit --output-on-failure -j "$jobs"
echo "(arm64: built in $((built - start)) s, tested under emulation in $(($(date +%s) - built)) s)"

echo "== arm64 Debian package: lintian, control, file list"
log=$(mktemp)
deb=$(scripts/package.sh --allow-uncommitted arm64 2>"$log") || { cat "$log"; exit 1; }
rm -f "$log"
version=$(dpkg-parsechangelog -S Version)
build=build-pkg-arm64/tessarin-${version%-*}/obj-aarch64-linux-gnu
tests/install/package_test.sh "$deb" "$build" .
tests/install/hardening_test.sh "$deb" "$build"
