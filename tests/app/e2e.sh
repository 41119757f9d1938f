#!/usr/bin/env bash
# The built program as a person uses it: started in a virtual X server from a
# folder holding a "cells" directory, clicked with xdotool, photographed with
# ImageMagick, and the pictures checked.
#   e2e.sh PROGRAM SHOTS_DIR
# Exits 0 when every check passed, non-zero at the first that failed.
set -euo pipefail

program=$(realpath "$1")
shots=$(realpath -m "$2")

if [ -z "${TESSARIN_E2E_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1100x24" env TESSARIN_E2E_DISPLAY=1 "$0" "$@"
fi

ALIVE='#006060'
DEAD='#F0F0FF'
LIME='#00FF00'
BLACK='#000000'

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "-- $*"; }

work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
rm -rf "$shots" && mkdir -p "$shots"

# A pattern the plaintext reader places at row 100, columns 100 to 102.
mkdir "$work/cells"
printf '!Name: row of three\nOOO\n' >"$work/cells/row.cells"

cd "$work"
"$program" &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name "^Conway's Game of Life\$" | head -n 1)
[ -n "$wid" ] || fail "no window appeared"
eval "$(xdotool getwindowgeometry --shell "$wid")"  # X, Y, WIDTH, HEIGHT
note "window $wid at $X,$Y size ${WIDTH}x$HEIGHT"

shot() { import -window root "$shots/$1.png"; }
# Crops client rectangle (x, y, w, h) of a shot to a new image file.
crop() { convert "$shots/$1.png" -crop "$4x$5+$((X + $2))+$((Y + $3))" +repage "$shots/$1-$6.png"; }
world() { crop "$1" 205 20 $((WIDTH - 205)) $((HEIGHT - 20)) world; }
colours() { convert "$1" -unique-colors txt:- | grep -o '#[0-9A-F]\{6\}' | sort -u | tr '\n' ' '; }
differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
settle() { sleep "${1:-0.4}"; }

# Layout positions in the client area: button1 at (5+3, 5+3) inside panel2
# inside panel1, button2 48 pixels lower, the tree's first row below them.
START=(95 16)
SET=(95 66)
TREE_FIRST_ROW=(60 93)

check_world_colours() {
  world "$1"
  local found
  found=$(colours "$shots/$1-world.png")
  for c in $found; do
    [ "$c" = "$ALIVE" ] || [ "$c" = "$DEAD" ] || fail "$1: colour $c inside the world (found: $found)"
  done
}

[ "$(xdotool getwindowname "$wid")" = "Conway's Game of Life" ] || fail "window title"
xprop -id "$wid" _NET_WM_NAME | grep -qF '"Conway'"'"'s Game of Life"' || fail "_NET_WM_NAME"

settle 0.5
shot idle1
check_world_colours idle1
crop idle1 205 5 200 12 label
label_colours=$(colours "$shots/idle1-label.png")
[[ $label_colours == *"$BLACK"* && $label_colours == *"$LIME"* ]] || fail "label is not lime on black: $label_colours"
settle 0.3
shot idle2
world idle2
[ "$(differing_pixels "$shots/idle1-world.png" "$shots/idle2-world.png")" = 0 ] || fail "the world moved while idle"
note "idle: two world colours, lime label on black, world still"

# A fresh random world, so that the animation has plenty to change: the
# built-in group opened, then "<random>" and Set.
click "${TREE_FIRST_ROW[@]}"
xdotool key --window "$wid" Right Down Down
click "${SET[@]}"
settle 0.3
shot random
check_world_colours random
[ "$(differing_pixels "$shots/idle2-world.png" "$shots/random-world.png")" != 0 ] ||
  fail "<random> then Set did not change the world"
note "<random> then Set: a new world"

# A soup can settle into still lifes and blinkers within the first second at
# full speed, so "changing" is judged against the world before Start and by
# the counter, which moves every eighth frame.
click "${START[@]}"
settle 0.15
shot animating1
settle 0.4
shot animating2
check_world_colours animating1
check_world_colours animating2
[ "$(differing_pixels "$shots/random-world.png" "$shots/animating1-world.png")" != 0 ] ||
  fail "the world did not change after Start"
crop animating1 205 5 200 12 label
crop animating2 205 5 200 12 label
[ "$(differing_pixels "$shots/animating1-label.png" "$shots/animating2-label.png")" != 0 ] ||
  fail "the generation counter did not move while animating"
note "animating: the world changes and the counter moves"

click "${START[@]}"  # now reads Stop
settle 0.4
shot stopped1
settle 0.3
shot stopped2
for name in stopped1 stopped2; do
  world $name
  crop $name 205 5 200 12 label
done
[ "$(differing_pixels "$shots/stopped1-world.png" "$shots/stopped2-world.png")" = 0 ] ||
  fail "the world moved after Stop"
[ "$(differing_pixels "$shots/stopped1-label.png" "$shots/stopped2-label.png")" = 0 ] ||
  fail "the counter moved after Stop"
note "stopped: the world and the counter are still"

# "<clear>" sits just below the group's first row.
click "${TREE_FIRST_ROW[@]}"
xdotool key --window "$wid" Down
click "${SET[@]}"
settle 0.4
shot cleared
check_world_colours cleared
[ "$(colours "$shots/cleared-world.png")" = "$DEAD " ] || fail "<clear> left live cells"
note "<clear> then Set: an empty world"

# The last entry of the tree, every group on the way opened: the pattern file.
click "${TREE_FIRST_ROW[@]}"
xdotool key --window "$wid" End asterisk End
click "${SET[@]}"
settle 0.4
shot pattern
check_world_colours pattern
alive=$(convert "$shots/pattern-world.png" txt:- | grep -F "$ALIVE" | cut -d: -f1 | tr '\n' ' ')
if [ "$alive" = "100,100 101,100 102,100 " ]; then
  note "pattern file then Set: the row of three at row 100"
else
  fail "pattern file then Set shows live cells at: ${alive:0:200}"
fi

kill -0 "$pid" || fail "the program ended early"
note "all checks passed; pictures in $shots"
