#!/usr/bin/env bash
# A chosen pace in the built program, under a virtual X server: a glider
# set from the tree and run at 10 generations a second moves as far as the
# clock says (15 cells in 6 s), read back from the screen, and a soup at
# that pace costs little of a core.
#   e2e_pace.sh PROGRAM SHOTS_DIR
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_start "$@"

mkdir "$work/cells"
printf '!Name: glider\n.O.\n..O\nOOO\n' >"$work/cells/glider.cells"
cd "$work"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# The leftmost live column of the glider in a shot, in cells (scale 1).
glider_left() { alive_pixels "$1" | tr ' ' '\n' | grep -v '^$' | cut -d, -f1 | sort -n | head -n 1; }
# Processor ticks the program has used, all its threads.
busy_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }

launch
settle 0.5
click "${TREE_FIRST_ROW[@]}"
xdotool key --window "$wid" Down  # glider.cells, after the built-in group
click "${SET[@]}"
for _ in $(seq 50); do
  shot set
  [ "$(alive_pixels set)" = "$(expected_pixels 1 $'.O.\n..O\nOOO')" ] && break
  sleep 0.1
done
[ "$(alive_pixels set)" = "$(expected_pixels 1 $'.O.\n..O\nOOO')" ] || fail "the glider was not set: $(alive_pixels set)"

# From "as fast as it goes", ten rungs down: 10 a second. The note says so.
for _ in $(seq 10); do xdotool key --window "$wid" ctrl+minus; done
settle 0.3
shot note
sign_part note
[ "$(colours "$shots/note-sign.png" | wc -w)" -gt 1 ] || fail "no note above the world after the keys"
# Ctrl+Plus as a keyboard gives it (Shift and the equals key) names 20 a
# second, and Ctrl+Minus 10 again.
xdotool key --window "$wid" ctrl+plus
settle 0.3
shot faster
sign_part faster
xdotool key --window "$wid" ctrl+minus
settle 0.3
shot slower
sign_part slower
[ "$(differing_pixels "$shots/note-sign.png" "$shots/faster-sign.png")" != 0 ] || fail "Ctrl+Plus did not change the pace"
[ "$(differing_pixels "$shots/note-sign.png" "$shots/slower-sign.png")" = 0 ] || fail "Ctrl+Minus did not come back to 10 a second"
# The Menu key opens the menu, a window of its own; Escape closes it.
windows() { xdotool search --onlyvisible --pid "$pid" '' 2>/dev/null | wc -l; }
before=$(windows)
xdotool key --window "$wid" Menu
for _ in $(seq 20); do [ "$(windows)" -gt "$before" ] && break; sleep 0.1; done
[ "$(windows)" -gt "$before" ] || fail "the Menu key opened no menu"
xdotool key Escape
note "the note names the pace; Ctrl+Plus, Ctrl+Minus and the Menu key work from the keyboard"
click "${START[@]}"
settle 0.3
# Each shot's time is the middle of the time it took.
t0=$(now_ms); shot first; t1=$(now_ms)
left0=$(glider_left first)
# The span being measured, not a wait for something to happen: the second
# shot's middle 6 s after the first's.
until [ $(($(now_ms) + (t1 - t0) / 2)) -ge $(((t0 + t1) / 2 + 6000)) ]; do sleep 0.02; done
t2=$(now_ms); shot second; t3=$(now_ms)
left1=$(glider_left second)
[ -n "$left0" ] && [ -n "$left1" ] || fail "no glider on the screen ($left0, $left1)"
elapsed=$(((t2 + t3 - t0 - t1) / 2))
moved=$((left1 - left0))
# A glider moves one cell a way every four generations.
expected=$(((elapsed * 10 / 1000 + 2) / 4))
note "glider at 10 a second: $moved cells in $elapsed ms (the clock says $expected)"
[ $((moved - expected)) -le 1 ] && [ $((expected - moved)) -le 1 ] ||
  fail "the glider moved $moved cells in $elapsed ms, not $expected"
[ "$moved" -ge 14 ] && [ "$moved" -le 16 ] || fail "the glider moved $moved cells, not 15"

# A soup at the same pace: what the whole process costs over five seconds.
click "${TREE_FIRST_ROW[@]}"
xdotool key --window "$wid" Right Down Down  # <random>
click "${SET[@]}"
settle 1
b0=$(busy_ticks); s0=$(now_ms)
sleep 5  # the span being measured
b1=$(busy_ticks); s1=$(now_ms)
share=$(awk -v b=$((b1 - b0)) -v hz="$(getconf CLK_TCK)" -v ms=$((s1 - s0)) 'BEGIN {printf "%.3f", b / hz / (ms / 1000)}')
note "a soup at 10 a second: $share of a core"
awk -v s="$share" 'BEGIN {exit !(s <= 0.15)}' || fail "a soup at 10 a second took $share of a core"

close_within_a_second "closed at a chosen pace"
note "all pace checks passed; pictures in $shots"
