#!/usr/bin/env bash
# Builds the pattern-reader fuzzers with clang and runs them for about a
# minute: pattern_fuzzer on short inputs for most of it, pattern_fuzzer_long
# (every input stretched past 65,536 characters, four of the stream's
# chunks) for the rest. Both compare every reading with the independent
# reference reading, under AddressSanitizer (leak detection on) and
# UndefinedBehaviorSanitizer.
# A dictionary holds the formats' tokens and the white space, byte-order
# marks and case-changing characters the readers must treat right.
# They start from a small merged corpus built afresh from our own seeds, the
# test fixtures, the shipped pattern library and, when it sits beside the
# repository, the shared corpus of real files. Any failure fails the run;
# keep what it finds under tests/patterns/fixtures/ so the unit tests and
# later runs replay it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
long_seconds=$(( seconds / 4 ))
short_seconds=$(( seconds - long_seconds ))
max_len=2048
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))

echo "== Pattern reader fuzzers (${short_seconds} s short inputs, ${long_seconds} s long ones)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSARIN_FUZZ=ON >/dev/null
ninja -C build-fuzz -j "$jobs" pattern_fuzzer pattern_fuzzer_long

sources=(fuzz/seeds tests/patterns/fixtures cells)
shared=${TESSARIN_CORPUS_DIR:-../shared/corpus}
if [ -d "$shared" ]; then
  sources+=("$shared")
else
  echo "($shared not found: fuzzing without it)"
fi

# An input's first byte chooses the reader, so every seed file goes in once
# per reader, cut to the input length.
seeds=build-fuzz/seeds
crashes=build-fuzz/crashes
rm -rf "$seeds"
mkdir -p "$seeds" "$crashes"
n=0
while IFS= read -r -d '' file; do
  n=$((n + 1))
  for reader in 0 1 2 3 4 5; do
    { printf "\\x0$reader"; head -c $((max_len - 1)) "$file"; } >"$seeds/$n-$reader"
  done
done < <(find "${sources[@]}" -type f ! -name MANIFEST.md -print0)

# Leak detection on; allocation stacks are left out for speed (rerun a
# reported input without malloc_context_size=0 to see them).
export ASAN_OPTIONS=detect_leaks=1:malloc_context_size=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run() {  # target seconds: merge the seeds into a fresh corpus, then fuzz it
  local target=$1 time=$2 corpus=build-fuzz/corpus-$1 log=build-fuzz/$1.log
  rm -rf "$corpus"
  mkdir -p "$corpus"
  if ! { "build-fuzz/fuzz/$target" -merge=1 "$corpus" "$seeds" &&
         echo "merged corpus: $(ls "$corpus" | wc -l) inputs" &&
         "build-fuzz/fuzz/$target" -max_total_time="$time" -max_len=$max_len -timeout=20 -dict=fuzz/pattern.dict \
           -print_final_stats=1 -artifact_prefix="$crashes/$target-" "$corpus"; } >"$log" 2>&1; then
    tail -n 80 "$log"
    echo "$target failed; the input is under $crashes/" >&2
    exit 1
  fi
  echo "$target: $(grep '^merged corpus' "$log"), $(ls "$corpus" | wc -l) at the end"
  grep -E '^(Done|stat::average_exec_per_sec|stat::peak_rss_mb)' "$log" || tail -n 5 "$log"
}

run pattern_fuzzer "$short_seconds"
run pattern_fuzzer_long "$long_seconds"
