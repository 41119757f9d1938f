#!/usr/bin/env bash
# Every figure the step is held to, in one run, from a clean checkout: the
# processor, then the benchmark (every row, repeated and interleaved, with
# its share stolen by the host), then the window animating the settled
# world in turns with step(13) alone. Best on a quiet machine: each row
# prints `steal%`, and a figure with much stolen says little.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build life_bench frame_bench

steal_now() { awk '/^cpu /{t=0; for (i = 2; i <= 9; i++) t += $i; print $9, t}' /proc/stat; }

echo "== processor"
lscpu | grep -E '^(Model name|CPU family|Model|CPU\(s\)|Thread\(s\) per core):'
grep -m1 -o -E '\b(sse2|ssse3|sse4_[12]|avx|avx2|fma|avx512[a-z_0-9]*)\b' /proc/cpuinfo | sort -u | tr '\n' ' '
echo
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
read -r steal0 total0 < <(steal_now)

echo "== life_bench"
build/bench/life_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true

echo "== frame_bench: the window animating the settled world, in turns with step(13) alone"
build/bench/frame/frame_bench --benchmark_filter='BM_AnimatingInTurns|BM_WholeFrame'

read -r steal1 total1 < <(steal_now)
awk -v s=$((steal1 - steal0)) -v t=$((total1 - total0)) \
  'BEGIN { printf "== stolen by the host over the whole run: %.2f %%\n", (t > 0 ? 100 * s / t : 0) }'
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
