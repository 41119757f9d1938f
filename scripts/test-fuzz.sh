#!/usr/bin/env bash
# Builds the pattern-reader fuzzer with clang and runs it for about a minute
# on a seed corpus: our own seeds, the test fixtures, the shipped pattern
# library and, when it sits beside the repository, the shared corpus of real
# files. Any crash fails the run; keep what it finds under
# tests/patterns/fixtures/ so the unit tests and later runs replay it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}

echo "== Pattern reader fuzzer (${seconds} s)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSARIN_FUZZ=ON >/dev/null
ninja -C build-fuzz -j 8 pattern_fuzzer

work=build-fuzz/corpus
crashes=build-fuzz/crashes
mkdir -p "$work" "$crashes"
seeds=(fuzz/seeds tests/patterns/fixtures cells)
if [ -d ../shared/corpus ]; then
  seeds+=(../shared/corpus)
else
  echo "(../shared/corpus not found: fuzzing without it)"
fi
existing=()
for dir in "${seeds[@]}"; do
  [ -d "$dir" ] && existing+=("$dir")
done

# The fuzzer's progress lines go to a log; on a failure its end is shown.
log=build-fuzz/fuzz.log
if ! ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build-fuzz/fuzz/pattern_fuzzer -max_total_time="$seconds" -max_len=16384 -timeout=20 \
  -print_final_stats=1 -artifact_prefix="$crashes/" "$work" "${existing[@]}" >"$log" 2>&1; then
  tail -n 80 "$log"
  echo "The fuzzer failed; the input is under $crashes/" >&2
  exit 1
fi
grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || tail -n 5 "$log"
