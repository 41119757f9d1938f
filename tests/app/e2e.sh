#!/usr/bin/env bash
# The built program as a person uses it: started in a virtual X server with a
# real window manager (openbox) from a folder holding a "cells" directory,
# clicked with xdotool, photographed with ImageMagick, closed through the
# window manager, and the pictures and exit codes checked.
#   e2e.sh PROGRAM SHOTS_DIR
# Exits 0 when every check passed, non-zero at the first that failed.
# The helpers (starting, clicking, photographing, closing) are e2e_lib.sh's.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_start "$@"

# A pattern the plaintext reader places at row 100, columns 100 to 102, and
# one whose loading takes far longer than a close may wait at any reader's
# speed: full rows in RLE, then a terabyte of holes (no disk used); and
# late.cells, which a FIFO replaces while the program runs.
# The tree lists late.cells, long.lif, row.cells.
mkdir "$work/cells"
printf '!Name: row of three\nOOO\n' >"$work/cells/row.cells"
printf 'O\n' >"$work/cells/late.cells"
{ echo 'x = 1024, y = 1024'; head -c 1000000 < <(yes '1024o$'); } >"$work/cells/long.lif"
truncate -s 1T "$work/cells/long.lif"
cd "$work"

launch
first_size="${WIDTH}x$HEIGHT"
[ "$(xdotool getwindowname "$wid")" = "Conway's Game of Life" ] || fail "window title"
xprop -id "$wid" _NET_WM_NAME | grep -qF '"Conway'"'"'s Game of Life"' || fail "_NET_WM_NAME"

shot_until idle1 "no frame with the world in two colours and a lime label on black" frame_painted idle1
panel idle1
# The tails of the "g"s show below the digits' baseline (antialiased, so
# mostly green short of lime), on black.
crop idle1 205 17 200 3 label-tails
tail_colours=$(colours "$shots/idle1-label-tails.png")
[[ $tail_colours == *"$BLACK"* ]] && grep -q '#00[89A-F][0-9A-F]00' <<<"$tail_colours" ||
  fail "the label's descenders are cut: $tail_colours"
settle 0.3
shot idle2
world_same idle2 "$shots/idle1-world.png" || fail "the world moved while idle"
note "idle: two world colours, lime label on black with its descenders, world still"

# A fresh random world, so that the animation has plenty to change: the
# built-in group opened, then "<random>" and Set.
click "${TREE_FIRST_ROW[@]}"
xdotool key --window "$wid" Right Down Down
click "${SET[@]}"
shot_until random "<random> then Set did not change the world" world_differs random "$shots/idle2-world.png"
check_world_colours random
note "<random> then Set: a new world"

# A soup can settle into still lifes and blinkers within the first second at
# full speed, so "changing" is judged against the world before Start and by
# the counter, which moves every eighth frame.
click "${START[@]}"
shot_until animating1 "the world did not change after Start" world_differs animating1 "$shots/random-world.png"
crop animating1 205 5 200 12 label
shot_until animating2 "the generation counter did not move while animating" \
  label_differs animating2 "$shots/animating1-label.png"
check_world_colours animating1
check_world_colours animating2
note "animating: the world changes and the counter moves"

click "${START[@]}"  # now reads Stop
shot_still stopped "the world or the counter kept moving after Stop"
note "stopped: the world and the counter are still"

# "<clear>" sits just below the group's first row.
click "${TREE_FIRST_ROW[@]}"
xdotool key --window "$wid" Down
click "${SET[@]}"
shot_until cleared "<clear> left live cells" world_all_dead cleared
note "<clear> then Set: an empty world"

# The last entry of the tree, every group on the way opened: the pattern file.
click "${TREE_FIRST_ROW[@]}"
xdotool key --window "$wid" End asterisk End
click "${SET[@]}"
shot_until pattern "pattern file then Set did not show the row of three at row 100" \
  world_shows pattern "100,100 101,100 102,100 "
check_world_colours pattern
note "pattern file then Set: the row of three at row 100"

kill -0 "$pid" || fail "the program ended early"

click "${START[@]}"
crop pattern 205 5 200 12 label
shot_until closing "the counter did not move after Start" label_differs closing "$shots/pattern-label.png"
close_within_a_second "closed while animating"

# A fresh start: Set on long.lif, closed while it loads.
launch
click "${TREE_FIRST_ROW[@]}"
xdotool key --window "$wid" End Up
click "${SET[@]}"
loading() { ls -l "/proc/$pid/fd" 2>/dev/null | grep -q 'long\.lif'; }
for _ in $(seq 100); do loading && break; sleep 0.02; done
loading || fail "long.lif is not being loaded"
close_within_a_second "closed while loading long.lif"

# Arguments, Qt's own options among them, change nothing: the same window
# on this display, the same panel, the same ending.
launch -reverse -style windows -platform offscreen -geometry 300x200+0+0 --no-such-option extra.cells
[ "$WIDTH" = "${first_size%x*}" ] && [ "$HEIGHT" = "${first_size#*x}" ] || fail "arguments changed the size to ${WIDTH}x$HEIGHT"
shot_until arguments "no frame painted" frame_painted arguments
panel arguments
[ "$(differing_pixels "$shots/idle1-panel.png" "$shots/arguments-panel.png")" = 0 ] || fail "arguments changed the panel"

# Keys as typed: the window opens on the tree, so Space does not start the
# animation; Tab moves to Start and Enter presses it.
crop arguments 205 5 200 12 label
xdotool key space
settle 0.5
shot space
crop space 205 5 200 12 label
[ "$(differing_pixels "$shots/arguments-label.png" "$shots/space-label.png")" = 0 ] || fail "Space at start-up started the animation"
xdotool key Tab Return
shot_until tab-return "Tab then Enter did not start the animation" label_differs tab-return "$shots/space-label.png"
note "keys: the tree has the focus at start, Tab then Enter starts"
close_within_a_second "started with arguments"

# late.cells turns into a FIFO after the tree was filled: Set on it brings a
# message and leaves the world as it was; the program still obeys and closes.
launch
rm "$work/cells/late.cells" && mkfifo "$work/cells/late.cells"
shot_until before-fifo "no frame painted" frame_painted before-fifo
click "${TREE_FIRST_ROW[@]}"
xdotool key --window "$wid" Down
click "${SET[@]}"
wait_for_notice
shot fifo-message
xdotool windowactivate --sync "$message" key Return  # the message has the focus
notice_gone() { ! xdotool search --onlyvisible --pid "$pid" --name "^Conway's Game of Life\$" | grep -vqx "$wid"; }
for _ in $(seq 200); do notice_gone && break; sleep 0.1; done
notice_gone || fail "the notice did not close on Return"
# The frame after the refused load was painted before the notice showed;
# the part of the world the notice covered is painted again as it goes.
shot_until fifo "the FIFO changed the world" world_same fifo "$shots/before-fifo-world.png"
click "${TREE_FIRST_ROW[@]}"
xdotool key --window "$wid" Right Down
click "${SET[@]}"
shot_until after-fifo "<clear> after the FIFO's message was not carried out" world_all_dead after-fifo
note "a FIFO: a message, the world kept, the next command carried out"
close_within_a_second "closed after the FIFO"


# Entries for the starts below: a file that takes minutes to read at any
# speed (a terabyte of holes, no disk used), and a pattern twelve directories
# down under long names. The tree lists the built-in group, the first of the
# deep directories, endless.cells, late.cells, long.lif, row.cells.
truncate -s 1T "$work/cells/endless.cells"
deep=cells
for i in $(seq 12); do deep="$deep/level-$i-of-a-tree-deeper-than-the-panel"; done
mkdir -p "$work/$deep"
printf 'OO\nOO\n' >"$work/$deep/a-square-at-the-bottom-of-a-long-path.cells"
rm "$work/cells/late.cells" && printf 'O\n' >"$work/cells/late.cells"

# Set during a load of minutes: the load is given up at once and the new
# pattern shown; the loading line comes after half a second and goes.
launch
shot_until before-load "no frame painted" frame_painted before-load
sign_part before-load
click "${TREE_FIRST_ROW[@]}"
xdotool key --window "$wid" End Up Up Up
click "${SET[@]}"
endless_open() { ls -l "/proc/$pid/fd" 2>/dev/null | grep -q 'endless\.cells'; }
for _ in $(seq 100); do endless_open && break; sleep 0.02; done
endless_open || fail "endless.cells is not being loaded"
shot just-set  # within half a second of the Set: no loading sign yet
sign_shown() { sign_part "$1" && [ "$(differing_pixels "$shots/before-load-sign.png" "$shots/$1-sign.png")" != 0 ]; }
shot_until loading "no loading sign" sign_shown loading
world loading
[ "$(differing_pixels "$shots/before-load-world.png" "$shots/loading-world.png")" = 0 ] ||
  fail "the world changed while loading (the last picture painted should stay)"
for name in just-set loading; do
  crop $name 0 0 200 "$HEIGHT" panel
  crop $name 205 5 200 12 label
done
[ "$(differing_pixels "$shots/just-set-panel.png" "$shots/loading-panel.png")" = 0 ] || fail "the loading sign covers the panel"
[ "$(differing_pixels "$shots/just-set-label.png" "$shots/loading-label.png")" = 0 ] || fail "the loading sign covers the counter"
click "${TREE_FIRST_ROW[@]}"
xdotool key --window "$wid" End
click "${SET[@]}"
start=$(date +%s%N)
while endless_open; do
  [ $((($(date +%s%N) - start) / 1000000)) -lt 2000 ] || fail "Set on row.cells did not end the load of endless.cells"
  sleep 0.01
done
note "Set during a load: the load was given up $((($(date +%s%N) - start) / 1000000)) ms after the click"
shot_until after-load "row.cells did not show after the given-up load" world_shows after-load "$(expected_pixels 1 OOO)"
sign_gone() { sign_part "$1" && [ "$(differing_pixels "$shots/before-load-sign.png" "$shots/$1-sign.png")" = 0 ]; }
shot_until after-load "the loading sign stayed" sign_gone after-load
note "Set during a load: row.cells shown, the loading sign came and went"

# The deep pattern by keyboard: its directory opened whole, then down the
# rows to it; the tree scrolls sideways to each entry on the way.
click "${TREE_FIRST_ROW[@]}"
shot group-selected
xdotool key --window "$wid" Down asterisk
for _ in $(seq 12); do xdotool key --window "$wid" Down; done
crop group-selected 3 82 194 456 tree
# The last of the keys taken: the tree changed, the deep entry highlighted
# and its tree picture the same in two shots in a row.
deep_shown() {
  crop "$1" 3 82 194 456 tree
  [ "$(differing_pixels "$shots/group-selected-tree.png" "$shots/$1-tree.png")" != 0 ] && [ -n "$(highlighted_rows "$1")" ] &&
    [ -f "$shots/$1-previous-tree.png" ] && [ "$(differing_pixels "$shots/$1-previous-tree.png" "$shots/$1-tree.png")" = 0 ] &&
    return 0
  cp "$shots/$1-tree.png" "$shots/$1-previous-tree.png"
  return 1
}
shot_until deep-selected "the tree did not show the deep entry selected" deep_shown deep-selected
read -r deep_top deep_bottom <<<"$(highlighted_rows deep-selected)"
click "${SET[@]}"
shot_until deep-loaded "the deep pattern did not load by keyboard" world_shows deep-loaded "$(expected_pixels 1 $'OO\nOO')"
note "the deep entry by keyboard: selected, shown sideways, loaded"

# By mouse: row.cells loaded first, so the deep pattern shows anew; the tree
# back at its left edge (Home), the horizontal scroll bar clicked, and the
# deep entry clicked and loaded.
click "${TREE_FIRST_ROW[@]}"
xdotool key --window "$wid" End
click "${SET[@]}"
shot_until row-again "row.cells did not load again" world_shows row-again "$(expected_pixels 1 OOO)"
click "${TREE_FIRST_ROW[@]}"
xdotool key --window "$wid" Home
settle 0.2
shot tree-home
crop tree-home 3 82 194 456 tree
click $((3 + 180)) $((82 + 456 - 9))
click $((3 + 180)) $((82 + 456 - 9))
tree_differs() { crop "$1" 3 82 194 456 tree && [ "$(differing_pixels "$2" "$shots/$1-tree.png")" != 0 ]; }
shot_until tree-paged "clicking the horizontal scroll bar did not scroll the tree" \
  tree_differs tree-paged "$shots/tree-home-tree.png"
click 100 $(((deep_top + deep_bottom) / 2))
highlight_at() { read -r clicked_top _ <<<"$(highlighted_rows "$1")" && [ "$clicked_top" = "$2" ]; }
shot_until deep-clicked "the click did not select the deep entry (entry at $deep_top)" highlight_at deep-clicked "$deep_top"
click "${SET[@]}"
shot_until deep-by-mouse "the deep pattern did not load by mouse" world_shows deep-by-mouse "$(expected_pixels 1 $'OO\nOO')"
note "the deep entry by mouse: scrolled to, clicked, loaded"
close_within_a_second "closed after the deep entry"

# The notice about a file that cannot be read holds nothing up: closing the
# window with it open ends the program at once.
launch
rm "$work/cells/late.cells" && mkfifo "$work/cells/late.cells"
click "${TREE_FIRST_ROW[@]}"
xdotool key --window "$wid" End Up Up
click "${SET[@]}"
wait_for_notice
shot notice-open
close_within_a_second "closed with the notice open" 500

# Each cell a square of whole device pixels at 1.5 and 2: a checkerboard
# shows every cell as exactly k x k device pixels from the world's corner.
checker=$'O.O.O.O.\n.O.O.O.O\nO.O.O.O.\n.O.O.O.O\nOO..OO..\n..OO..OO'
tr -d '\r' <<<"$checker" >"$work/cells/row.cells"
for factor in 1.5 2; do
  k=${factor%.*}
  QT_SCALE_FACTOR=$factor launch
  # The client area in device pixels, positions scaled as Qt scales them.
  ox=$(awk -v f="$factor" 'BEGIN {printf "%d", 205 * f + 0.5}')
  oy=$(awk -v f="$factor" 'BEGIN {printf "%d", 20 * f + 0.5}')
  scaled() { awk -v f="$factor" -v a="$1" 'BEGIN {printf "%d", a * f}'; }
  click "$(scaled "${TREE_FIRST_ROW[0]}")" "$(scaled "${TREE_FIRST_ROW[1]}")"
  xdotool key --window "$wid" End
  click "$(scaled "${SET[0]}")" "$(scaled "${SET[1]}")"
  scaled_world_shows() {
    crop "$1" "$ox" "$oy" $((WIDTH - ox)) $((HEIGHT - oy)) world
    found=$(live_pixels_of "$shots/$1-world.png" "$k")
    [ "$found" = "$2" ]
  }
  shot_until "scale-$factor" "the checkerboard's live pixels at scale $factor" \
    scaled_world_shows "scale-$factor" "$(expected_pixels "$k" "$checker")"
  # The world starts at its corner: the pixel row above it and the column
  # left of it hold none of its colours.
  crop "scale-$factor" "$ox" $((oy - 1)) 400 1 above
  crop "scale-$factor" $((ox - 1)) "$oy" 1 400 left
  for part in above left; do
    [[ "$(colours "$shots/scale-$factor-$part.png")" != *"$DEAD"* ]] || fail "scale $factor: world colour $part its corner"
  done
  note "scale $factor: each cell $k x $k device pixels from ($ox, $oy)"
  close_within_a_second "closed at scale $factor"
done

note "all checks passed; pictures in $shots"
