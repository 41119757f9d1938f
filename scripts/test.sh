#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit tests once
# under AddressSanitizer (with leak detection) and UndefinedBehaviorSanitizer,
# the race checks, the pattern-reader fuzzers for about a minute, the Debian
# package's checks, then the full suite of the normal build (an install into
# a temporary prefix and the memory tests of large pattern files among them),
# whose CTest summary is the last thing printed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)

scripts/install-deps.sh

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSARIN_SANITIZE=ON -DTESSARIN_BUILD_BENCH=OFF >/dev/null
ninja -C build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -L unit --output-on-failure -j "$jobs"

scripts/test-tsan.sh
scripts/test-fuzz.sh

echo "== Debian package: lintian, control, file list"
log=$(mktemp)
deb=$(scripts/package.sh 2>"$log") || { cat "$log"; exit 1; }
rm -f "$log"
tests/install/package_test.sh "$deb" build-pkg .
# Installing and removing it for real changes the system for a moment: only
# on CI's throw-away machine, as root, where tessarin is not installed.
if [ "${CI:-}" = true ] && [ "$(id -u)" = 0 ]; then
  tests/install/apt_roundtrip.sh "$deb"
else
  echo "(apt install and apt remove of the package: only on CI, as root)"
fi

echo "== Release build, full suite"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build -j "$jobs"
cd "$root"
ctest --test-dir build --output-on-failure -j "$jobs"
