#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit tests once
# under AddressSanitizer (with leak detection) and UndefinedBehaviorSanitizer,
# the race checks, the pattern-reader fuzzers for about a minute, then the
# full suite of the normal build (the memory tests of large pattern files
# included), whose CTest summary is the last thing printed.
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

echo "== Release build, full suite"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build -j "$jobs"
cd "$root"
ctest --test-dir build --output-on-failure -j "$jobs"
