#!/usr/bin/env bash
# Installs what is missing, builds the program alone (no tests, no
# benchmarks) and starts it from the repository root, so that the shipped
# cells/ directory fills the pattern tree.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# Its own build tree: the test command's build/ keeps its tests and benchmarks.
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTESSARIN_BUILD_TESTS=OFF -DTESSARIN_BUILD_BENCH=OFF >/dev/null
ninja -C build-run tessarin
# The working directory stays the repository root: the tree lists cells/ from it.
exec build-run/app/tessarin
