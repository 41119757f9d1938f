#!/usr/bin/env bash
# Race checks: the window and worker tests built with clang's ThreadSanitizer
# and its OpenMP runtime (libomp). Qt and libomp are not instrumented, so
# reports whose frames lie only inside them are dropped, and so are those
# of Qt's hand-over of queued calls (scripts/tsan.supp); races in our own
# code, the worker against the window and the step's own team, still show.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))

echo "== ThreadSanitizer build (clang, libomp)"
CC=clang CXX=clang++ cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSARIN_TSAN=ON -DTESSARIN_BUILD_BENCH=OFF >/dev/null
ninja -C build-tsan -j "$jobs" window_tests worker_tests load_tests paste_tests background_thread_tests tree_tests tree_notes_tests pace_tests pace_window_tests core_tests

TSAN_OPTIONS="ignore_noninstrumented_modules=1 halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp" \
  ctest --test-dir build-tsan -R '^app_(window|worker|load|paste|background_thread|tree|tree_notes|pace|pace_window)$|StepKernels|SkippingStep|StepTeam' --output-on-failure -j "$jobs"
