#!/usr/bin/env bash
# Installs what is missing, builds Tessarin and starts it from the repository
# root, so that the shipped cells/ directory fills the pattern tree.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build
# The working directory stays the repository root: the tree lists cells/ from it.
exec build/app/tessarin
