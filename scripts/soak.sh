#!/usr/bin/env bash
# Drives the built window under a virtual X server for MINUTES minutes, as
# a restless user would: Start and Stop, every pace, Next generation, Set on
# every shipped pattern and a soup, pastes, resizes and the menu on the
# world. Each minute it reports the process's resident memory, threads and
# open files, and the slowest Start/Stop click of the minute (from the
# click until the button is seen to change).
#   scripts/soak.sh MINUTES [PROGRAM]   (PROGRAM: build/app/tessarin)
# Fails when the program dies, when its threads or open files differ from
# the first minute's, when its memory grows more than 2 MB past the first
# minute's, or when a click takes over a second to show (a freeze). The
# aim, run by hand for an hour, is also every click within 200 ms; the
# report says whether that held.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# e2e_start runs this script again inside the X server, with the program
# and the pictures' folder as its arguments.
if [ -z "${TESSARIN_E2E_DISPLAY:-}" ]; then
  [ $# -ge 1 ] || { echo "usage: $0 MINUTES [PROGRAM]" >&2; exit 2; }
  export SOAK_MINUTES=$1
  set -- "${2:-$root/build/app/tessarin}" "$root/build/soak-shots"
fi
source "$root/tests/app/e2e_lib.sh"
e2e_start "$@"
minutes=$SOAK_MINUTES

cp -r "$root/cells" "$work/cells"
cd "$work"
# The tree's rows: the built-in group and its two, then a row a folder or file.
rows=$((3 + $(find cells -mindepth 1 | wc -l)))

now_ms() { echo $(($(date +%s%N) / 1000000)); }
keys() { xdotool key --window "$wid" "$@"; }
# A picture of the Start/Stop button, as a checksum.
button_look() { import -window root -crop "184x21+$((X + 8))+$((Y + 8))" png:- | md5sum; }
status_of() { awk -v k="$1:" '$1 == k {print $2}' "/proc/$pid/status"; }
files_of() { find "/proc/$pid/fd" -mindepth 1 | wc -l; }

slowest=0
start_stop() {
  local before at
  before=$(button_look)
  at=$(now_ms)
  click "${START[@]}"
  while [ "$(button_look)" = "$before" ]; do
    [ $(($(now_ms) - at)) -lt 5000 ] || fail "a Start/Stop click was not shown within 5 s"
  done
  local took=$(($(now_ms) - at))
  [ "$took" -le "$slowest" ] || slowest=$took
  keys shift+Tab  # the focus back from Start to the tree
}

every_pace() {
  local i
  for i in $(seq 13); do keys ctrl+minus; sleep 0.05; done
  for i in $(seq 13); do keys ctrl+plus; sleep 0.05; done
  keys ctrl+equal ctrl+minus ctrl+0
}

row=0
# Set on the next few rows of the tree, opening each group on the way:
# Tab, Tab and Space press Set, Tab comes back to the tree.
set_next_rows() {
  local i
  for i in $(seq "$1"); do
    if [ "$row" -ge "$rows" ]; then keys Home; row=0; fi
    keys Down asterisk Tab Tab space Tab
    row=$((row + 1))
  done
}

paste_glider() {
  printf 'x = 3, y = 3\nbo$2bo$3o!\n' | xclip -selection clipboard -i -quiet >/dev/null 2>&1 &
  extra_pids+=($!)
  sleep 0.2
  keys ctrl+v
}

menu_on_world() {
  xdotool mousemove --window "$wid" 400 300 click 3
  sleep 0.2
  keys Escape
  xdotool mousemove 1690 1290
}

sizes=("900 700" "762 541" "1240 1060" "700 520")
resize_next() {
  # shellcheck disable=SC2086
  xdotool windowsize --sync "$wid" ${sizes[$((round % ${#sizes[@]}))]}
  read_geometry >/dev/null
}

# Large blocks always from mmap, returned as they are freed: otherwise
# glibc raises its threshold after freeing one (a resized surface's
# pixels), keeps later ones in the heap, and the resident size wanders by
# megabytes with no leak behind it.
export MALLOC_MMAP_THRESHOLD_=131072
launch
click "${TREE_FIRST_ROW[@]}"  # the tree focused, on its first row
keys Home
declare -a rss threads files
begin=$(now_ms)
round=0
minute=1
echo "minute  resident_kB  threads  open_files  slowest_click_ms"
while [ "$minute" -le "$minutes" ]; do
  start_stop                    # Start
  every_pace
  keys ctrl+period ctrl+period  # stops, then one more
  start_stop                    # Start again (Next generation stopped it)
  set_next_rows 4
  paste_glider
  keys ctrl+minus ctrl+minus ctrl+minus
  menu_on_world
  resize_next
  keys ctrl+0
  start_stop                    # Stop
  kill -0 "$pid" 2>/dev/null || fail "the program died in round $round"
  round=$((round + 1))
  if [ $(($(now_ms) - begin)) -ge $((minute * 60000)) ]; then
    # Read at the size the window opened at: a larger window's surface and
    # backing store alone take megabytes more.
    xdotool windowsize --sync "$wid" 762 541
    settle 0.5
    rss[minute]=$(status_of VmRSS)
    threads[minute]=$(status_of Threads)
    files[minute]=$(files_of)
    printf '%6d  %11d  %7d  %10d  %16d\n' "$minute" "${rss[minute]}" "${threads[minute]}" "${files[minute]}" "$slowest"
    [ "$slowest" -le 1000 ] || fail "minute $minute: a click took $slowest ms to show"
    if [ "$minute" -gt 1 ]; then
      [ "${threads[minute]}" = "${threads[1]}" ] || fail "threads went from ${threads[1]} to ${threads[minute]}"
      [ "${files[minute]}" = "${files[1]}" ] || fail "open files went from ${files[1]} to ${files[minute]}"
      [ $((rss[minute] - rss[1])) -le 2048 ] || fail "memory grew by $((rss[minute] - rss[1])) kB after the first minute"
    fi
    [ "$slowest" -le 200 ] || note "minute $minute: a click took $slowest ms to show (aim: 200)"
    slowest=0
    minute=$((minute + 1))
  fi
done
close_within_a_second "closed after the soak" 2000
note "soak of $minutes minutes: $round rounds, the program steady"
